// The built program started as a child process from another folder: it
// makes its own folder current before anything else, so it loads the filter
// modules beside it and never the "*.fil" of the folder it was started from.
// Each of the two modules marks its loading in a file of its own.

#include "tests/support/TempFolder.h"
#include "tests/ui/ChildProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kTermLimit{10};

bool exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(ProgramFolderTest, StartedElsewhereItLoadsTheModulesBesideItAndNotThoseOfTheStartFolder) {
  // The program's folder: a copy of the program, its default filter and a
  // second module that marks its loading.
  testsupport::TempFolder program;
  const std::string binary = childprogram::installProgram(program.path());
  // The folder it is started from, current for the child: a download with a
  // module in it.
  testsupport::ScratchFolder downloads;
  downloads.copyModule(BAIT_MODULE_PATH, "bait.fil");
  testsupport::TempFolder marks;
  testsupport::TempFolder temporary;
  const std::string besideMark = marks.path("beside loaded");
  const std::string baitMark = marks.path("bait loaded");

  const pid_t child = childprogram::spawn(binary, childprogram::environment({"QT_QPA_PLATFORM=offscreen", "ORVELLA_AUDIO=virtual",
                                                   "TMPDIR=" + temporary.path(),
                                                   "ORVELLA_TEST_BESIDE_MARK=" + besideMark,
                                                   "ORVELLA_TEST_BAIT_MARK=" + baitMark}));
  ASSERT_NE(child, -1);

  // Until either module has been loaded, the program has ended, or the
  // time is up.
  int status = 0;
  const bool ended = childprogram::endedBefore(
      child, [&] { return exists(besideMark) || exists(baitMark); }, kStartLimit, status);
  if (!ended) {
    ::kill(child, SIGTERM);
    if (!childprogram::reaped(child, kTermLimit, status)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
  }

  EXPECT_FALSE(ended) << "the program ended by itself, status " << status;
  EXPECT_TRUE(exists(besideMark)) << "the module beside the program was not loaded";
  EXPECT_FALSE(exists(baitMark)) << "the module of the start folder was loaded";
}

}  // namespace
