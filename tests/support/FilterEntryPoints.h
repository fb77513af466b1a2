#pragma once

#include "filters/FilterInterface.h"
#include "platform/os/Module.h"

#include <string>
#include <vector>

namespace testsupport {

// The fourteen entry points of a filter module, bound by name.
struct FilterEntryPoints {
  queryAudioInfo_t queryAudioInfo = nullptr;
  understandsFileFormat_t understandsFileFormat = nullptr;
  openFilterInput_t openFilterInput = nullptr;
  readFilterInput_t readFilterInput = nullptr;
  rew_t rew = nullptr;
  seek_t seek = nullptr;
  closeFilterInput_t closeFilterInput = nullptr;
  getFirstNativeData_t getFirstNativeData = nullptr;
  getNextNativeData_t getNextNativeData = nullptr;
  writeFilterOutput_t writeFilterOutput = nullptr;
  writeNativeData_t writeNativeData = nullptr;
  clone_t clone = nullptr;
  debug_t debug = nullptr;
  create_t create = nullptr;
};

// Binds every entry point of a loaded module; the names the module lacks
// (their entry points stay null), none when all were found.
std::vector<std::string> bindFilterEntryPoints(os::ModuleHandle module, FilterEntryPoints& entryPoints);

}  // namespace testsupport
