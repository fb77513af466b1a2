#pragma once

// Shared by the source and stream table tests: the test filter module and
// synthetic files it reads, whose sample i has the value i & 0x7fff.

#include "engine/AudioFile.h"
#include "platform/os/Module.h"
#include "tests/engine/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

class TestFilter {
 public:
  TestFilter(const ScratchFolder& folder, const char* module, const std::string& name) {
    EXPECT_EQ(os::loadModule(folder.copyModule(module, name), &handle), 0);
  }
  ~TestFilter() { os::freeModule(handle); }
  TestFilter(const TestFilter&) = delete;
  TestFilter& operator=(const TestFilter&) = delete;

  int lastSeek() const { return call("testLastSeek"); }
  int liveHandles() const { return call("testLiveHandles"); }

  os::ModuleHandle handle = nullptr;

 private:
  int call(const char* name) const {
    void* address = nullptr;
    if (os::queryProcAddr(handle, name, &address) != 0) return -100;
    return reinterpret_cast<int (*)()>(address)();
  }
};

// A file for the test filter with `samples` 16-bit samples of all channels.
inline std::string syntheticFile(const ScratchFolder& folder, const std::string& name, long rate, int channels,
                                 unsigned long samples, const std::string& options = "") {
  return folder.write(name, "TFIL " + std::to_string(rate) + " 16 " + std::to_string(channels) + " 4096 " +
                                std::to_string(samples * 2) + " " + options + "\n");
}

inline short syntheticSample(unsigned long index) { return static_cast<short>(index & 0x7fff); }
