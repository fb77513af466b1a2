/*
 * Loads a small shared library through the os module calls and checks the code and the output
 * values of each call. The plain path takes one handle through load, query, call and free; the
 * failure paths use a missing name, a text file and a null handle. The last test ties the reason a
 * failed load returns to the line in the debug log.
 */
#include "platform/os/ErrorCodes.h"
#include "platform/os/Module.h"
#include "tests/support/TempFolder.h"
#include "tests/platform/os/debug_log_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

TEST(Module, LoadsAndFindsEntryPointsByName) {
  os::ModuleHandle module = nullptr;
  ASSERT_EQ(os::loadModule(TEST_MODULE_PATH, &module), os::NoError);
  void* address = nullptr;
  ASSERT_EQ(os::queryProcAddr(module, "answer", &address), os::NoError);
  EXPECT_EQ(reinterpret_cast<int (*)()>(address)(), 42);
  EXPECT_EQ(os::queryProcAddr(module, "missing", &address), os::ErrorProcNotFound);
  // The failed query must clear the address, which still held the one found for answer.
  EXPECT_EQ(address, nullptr);
  // Names the module does not define itself, though its libraries do.
  for (const char* name : {"clone", "malloc", "printf"}) {
    EXPECT_EQ(os::queryProcAddr(module, name, &address), os::ErrorProcNotFound) << name;
    EXPECT_EQ(address, nullptr);
  }
  EXPECT_EQ(os::freeModule(module), os::NoError);
}

TEST(Module, FailuresGiveCodesAndName) {
  // Not null at the start, so that the null check below proves the failed load wrote to it.
  os::ModuleHandle module = reinterpret_cast<os::ModuleHandle>(1);
  std::string why;
  EXPECT_EQ(os::loadModule("no-such-module.fil", &module, &why), os::ErrorFileNotFound);
  EXPECT_EQ(module, nullptr);
  EXPECT_FALSE(why.empty());

  const char* text = "not-a-module.fil";
  // The unnamed stream ends with this statement, which flushes and closes the file before the load
  // reads it.
  std::ofstream(text) << "plain text, not a shared library\n";
  // Emptied so that the first failure's text cannot satisfy the check below.
  why.clear();
  EXPECT_EQ(os::loadModule(text, &module, &why), os::ErrorBadFormat);
  EXPECT_FALSE(why.empty());
  std::remove(text);

  void* address = nullptr;
  EXPECT_EQ(os::queryProcAddr(nullptr, "answer", &address), os::ErrorInvalidHandle);
  EXPECT_EQ(os::freeModule(nullptr), os::ErrorInvalidHandle);
}

// The loader's reason goes to the debug log as well, for a missing module and
// for a file that is no module.
TEST(Module, AFailedLoadLeavesTheLoaderReasonInTheDebugLog) {
  testsupport::ScratchFolder folder;
  const std::string text = folder.write("not-a-module.fil", "plain text, not a shared library\n");
  for (const std::string& name : {folder / "no-such-module.fil", text}) {
    os::ModuleHandle module = nullptr;
    std::string why;
    EXPECT_NE(os::loadModule(name, &module, &why), os::NoError) << name;
    ASSERT_FALSE(why.empty()) << name;
    EXPECT_NE(debugLogText().find("  cannot load module " + name + ": " + why + "\n"), std::string::npos)
        << name << "\n" << debugLogText();
  }
}

}  // namespace
