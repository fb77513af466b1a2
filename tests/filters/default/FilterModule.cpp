#include "tests/filters/default/FilterModule.h"

#include <gtest/gtest.h>

#include "platform/os/Module.h"

namespace {

template <typename Fn>
void bind(os::ModuleHandle module, const char* name, Fn& fn) {
  void* address = nullptr;
  EXPECT_EQ(os::queryProcAddr(module, name, &address), 0) << name;
  fn = reinterpret_cast<Fn>(address);
}

FilterModule load() {
  FilterModule f {};
  os::ModuleHandle module = nullptr;
  std::string failName;
  const int rc = os::loadModule("default.fil", &module, &failName);
  EXPECT_EQ(rc, 0) << failName;
  if (rc != 0) return f;
  bind(module, "queryAudioInfo", f.queryAudioInfo);
  bind(module, "understandsFileFormat", f.understandsFileFormat);
  bind(module, "openFilterInput", f.openFilterInput);
  bind(module, "readFilterInput", f.readFilterInput);
  bind(module, "rew", f.rew);
  bind(module, "seek", f.seek);
  bind(module, "closeFilterInput", f.closeFilterInput);
  bind(module, "getFirstNativeData", f.getFirstNativeData);
  bind(module, "getNextNativeData", f.getNextNativeData);
  bind(module, "writeFilterOutput", f.writeFilterOutput);
  bind(module, "writeNativeData", f.writeNativeData);
  bind(module, "clone", f.clone);
  bind(module, "debug", f.debug);
  bind(module, "create", f.create);
  return f;
}

}  // namespace

const FilterModule& defaultFilter() {
  static const FilterModule module = load();
  return module;
}

OpenedInput openInput(const std::string& path) {
  OpenedInput in;
  in.handle = defaultFilter().openFilterInput(path.c_str(), &in.sampleRate, &in.bitsPerSample,
                                              &in.channels, &in.chunkSize, &in.length);
  return in;
}

std::vector<int16_t> readAllSamples(void* handle, int32_t piece) {
  std::vector<int16_t> all;
  std::vector<int16_t> buffer(static_cast<size_t>(piece));
  for (int32_t n; (n = defaultFilter().readFilterInput(handle, buffer.data(), piece)) > 0;)
    all.insert(all.end(), buffer.begin(), buffer.begin() + n);
  return all;
}
