/*
 * Loads its own copy of a filter module for as long as the object lives and reads the counters by
 * looking up an exported function at each call.
 */
#pragma once

// A loaded test filter module and the counters it exports for tests.

#include "platform/os/ErrorCodes.h"
#include "platform/os/Module.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

class TestFilter {
 public:
  TestFilter(const testsupport::ScratchFolder& folder, const char* module, const std::string& name) {
    EXPECT_EQ(os::loadModule(folder.copyModule(module, name), &handle), os::NoError);
  }
  ~TestFilter() { os::freeModule(handle); }
  // A copied object would free the same module handle a second time.
  TestFilter(const TestFilter&) = delete;
  TestFilter& operator=(const TestFilter&) = delete;

  int lastSeek() const { return call("testLastSeek"); }
  int liveHandles() const { return call("testLiveHandles"); }

  os::ModuleHandle handle = nullptr;

 private:
  int call(const char* name) const {
    void* address = nullptr;
    // A missing export gives -100, so a test comparing counters fails instead of crashing.
    if (os::queryProcAddr(handle, name, &address) != os::NoError) return -100;
    return reinterpret_cast<int (*)()>(address)();
  }
};
