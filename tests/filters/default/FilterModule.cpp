/*
 * Binds default.fil on first use and lets the tests open an input and read it to its end through
 * that one binding.
 */
#include "tests/filters/default/FilterModule.h"

#include <gtest/gtest.h>

#include "platform/os/Module.h"

namespace {

FilterModule load() {
  FilterModule f {};
  os::ModuleHandle module = nullptr;
  std::string failName;
  const int rc = os::loadModule("default.fil", &module, &failName);
  EXPECT_EQ(rc, 0) << failName;
  if (rc != 0) return f;
  // The list names the entry points not found, so an empty one means a full binding. The module is
  // never freed, as the bound pointers lead into it.
  EXPECT_EQ(testsupport::bindFilterEntryPoints(module, f), std::vector<std::string>());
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
  // Only the n samples delivered are kept, since a piece may come back short.
  for (int32_t n; (n = defaultFilter().readFilterInput(handle, buffer.data(), piece)) > 0;)
    all.insert(all.end(), buffer.begin(), buffer.begin() + n);
  return all;
}
