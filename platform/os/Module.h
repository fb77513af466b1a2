#pragma once

#include <string>

namespace os {

using ModuleHandle = void*;

// Loads a shared library by path. 0 and *module set, or an error code with
// *failName (when given) naming what failed, in the loader's words.
int loadModule(const std::string& path, ModuleHandle* module, std::string* failName = nullptr);
// Looks an entry point up by name: 0, or ErrorProcNotFound / ErrorInvalidHandle.
int queryProcAddr(ModuleHandle module, const char* name, void** address);
// 0, or ErrorInvalidHandle.
int freeModule(ModuleHandle module);

}  // namespace os
