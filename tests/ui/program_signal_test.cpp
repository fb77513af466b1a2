// The built program started as a child process, then asked to end by a
// signal as a desktop session, a terminal or a service manager asks it: it
// ends as File > Exit ends it, with a normal status, the placement written
// beside the history it had, the info bar's switches written by its
// destruction, and the temporary store's file gone.

#include "platform/base/IProfile.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/ChildProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kEndLimit{30};
constexpr const char* kHistoryEntry = "/music/an old song.wav";

std::vector<std::string> temporaryFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
  return names;
}

struct SignalCase {
  int number;
  const char* name;
};

void PrintTo(const SignalCase& signal, std::ostream* out) { *out << signal.name; }

class ProgramSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignalTest, EndsAsExitDoes) {
  testsupport::TempFolder program;
  // Its marking module is loaded by the filter discovery, the frame's last step before its run.
  const std::string binary = childprogram::installProgram(program.path());
  {
    IProfile profile(program.path("orvmain.ini"));
    profile.addOrReplaceElementWithKey("File1", kHistoryEntry, "File History");
  }
  testsupport::TempFolder temporary;
  testsupport::TempFolder marks;
  const std::string built = marks.path("built");

  const pid_t child = childprogram::spawn(
      binary, childprogram::environment({"QT_QPA_PLATFORM=offscreen", "ORVELLA_AUDIO=virtual",
                                         "TMPDIR=" + temporary.path(), "ORVELLA_TEST_BESIDE_MARK=" + built}));
  ASSERT_NE(child, -1);

  int status = 0;
  const bool ended =
      childprogram::endedBefore(child, [&] { return std::filesystem::exists(built); }, kStartLimit, status);
  ASSERT_FALSE(ended) << "the program ended by itself, status " << status;
  ASSERT_TRUE(std::filesystem::exists(built)) << "the program did not come up";
  EXPECT_EQ(temporaryFiles(temporary.path()).size(), 1u) << "the store's file is made before main";

  ::kill(child, GetParam().number);
  if (!childprogram::reaped(child, kEndLimit, status)) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the program did not end after " << GetParam().name;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "status " + std::to_string(WEXITSTATUS(status)));
  IProfile stored(program.path("orvmain.ini"));
  EXPECT_TRUE(stored.containsKeyName("xvalue", "windowpos") && stored.containsKeyName("yvalue", "windowpos"));
  ASSERT_TRUE(stored.containsKeyName("width", "windowsize") && stored.containsKeyName("height", "windowsize"));
  EXPECT_EQ(stored.integerWithKey("width", "windowsize"), 800);
  EXPECT_EQ(stored.integerWithKey("height", "windowsize"), 600);
  ASSERT_TRUE(stored.containsKeyName("File1", "File History"));
  EXPECT_EQ(stored.elementWithKey("File1", "File History"), kHistoryEntry);
  EXPECT_TRUE(stored.containsApplication("infobar"));
  EXPECT_TRUE(temporaryFiles(temporary.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
