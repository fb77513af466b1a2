/*
 * Fills a table of function pointers from a loaded module by exported name and collects the names
 * that were not found, in the order of the calls.
 */
#include "tests/support/FilterEntryPoints.h"

namespace testsupport {
namespace {

// Fn is deduced from the field, and the cast takes the address to have that type; nothing checks
// the signature. A failed lookup also clears the field, so a table used for an earlier module
// keeps no stale pointer.
template <typename Fn>
void bind(os::ModuleHandle module, const char* name, Fn& fn, std::vector<std::string>& missing) {
  void* address = nullptr;
  if (os::queryProcAddr(module, name, &address) != 0) {
    missing.emplace_back(name);
    fn = nullptr;
    return;
  }
  fn = reinterpret_cast<Fn>(address);
}

}  // namespace

std::vector<std::string> bindFilterEntryPoints(os::ModuleHandle module, FilterEntryPoints& f) {
  std::vector<std::string> missing;
  bind(module, "queryAudioInfo", f.queryAudioInfo, missing);
  bind(module, "understandsFileFormat", f.understandsFileFormat, missing);
  bind(module, "openFilterInput", f.openFilterInput, missing);
  bind(module, "readFilterInput", f.readFilterInput, missing);
  bind(module, "rew", f.rew, missing);
  bind(module, "seek", f.seek, missing);
  bind(module, "closeFilterInput", f.closeFilterInput, missing);
  bind(module, "getFirstNativeData", f.getFirstNativeData, missing);
  bind(module, "getNextNativeData", f.getNextNativeData, missing);
  bind(module, "writeFilterOutput", f.writeFilterOutput, missing);
  bind(module, "writeNativeData", f.writeNativeData, missing);
  bind(module, "clone", f.clone, missing);
  bind(module, "debug", f.debug, missing);
  bind(module, "create", f.create, missing);
  return missing;
}

}  // namespace testsupport
