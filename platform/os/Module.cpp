#include "platform/os/Module.h"

#include "platform/os/DebugLog.h"
#include "platform/os/ErrorCodes.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

namespace os {

int loadModule(const std::string& path, ModuleHandle* module, std::string* failName) {
  if (!module) return ErrorInvalidParameter;
  *module = nullptr;
  // A name without a slash would make dlopen search the library path;
  // a module is always the file named, so anchor it at the current directory.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    debugLog().log("cannot load module " + file + ": " + (why ? why : "no reason given"));
    if (failName) *failName = why ? why : path;
    struct stat st;
    return stat(file.c_str(), &st) == 0 ? ErrorBadFormat : ErrorFileNotFound;
  }
  *module = handle;
  return NoError;
}

int queryProcAddr(ModuleHandle module, const char* name, void** address) {
  if (!address) return ErrorInvalidParameter;
  *address = nullptr;
  if (!module) return ErrorInvalidHandle;
  if (!name) return ErrorProcNotFound;
  dlerror();
  void* symbol = dlsym(module, name);
  if (!symbol || dlerror()) return ErrorProcNotFound;
  // dlsym also searches the libraries the module depends on: a filter without
  // "clone" would get the C library's clone(2). Only the module's own count.
  link_map* own = nullptr;
  link_map* owner = nullptr;
  Dl_info info;
  if (dlinfo(module, RTLD_DI_LINKMAP, &own) != 0 ||
      !dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != own)
    return ErrorProcNotFound;
  *address = symbol;
  return NoError;
}

int freeModule(ModuleHandle module) {
  if (!module) return ErrorInvalidHandle;
  return dlclose(module) == 0 ? NoError : ErrorInvalidHandle;
}

}  // namespace os
