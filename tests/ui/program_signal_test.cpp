// The built program started as a child process, then asked to end by a
// signal as a desktop session, a terminal or a service manager asks it: it
// ends as File > Exit ends it, with a normal status, the placement written
// beside the history it had, the info bar's switches written by its
// destruction, and the temporary store's file gone.

#include "platform/base/IProfile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kEndLimit{30};
constexpr auto kPoll = std::chrono::milliseconds(20);
constexpr const char* kHistoryEntry = "/music/an old song.wav";

std::vector<std::string> childEnvironment(const std::vector<std::string>& set) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (text.rfind("ORVELLA_AUDIO", 0) == 0 || text.rfind("ORVELLA_TEST_", 0) == 0 ||
        text.rfind("QT_QPA_PLATFORM=", 0) == 0 || text.rfind("TMPDIR=", 0) == 0 || text.rfind("TMP=", 0) == 0)
      continue;
    env.push_back(text);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// Waits for the child to end, up to the limit; true when it has ended.
bool reaped(pid_t child, std::chrono::seconds limit, int& status) {
  const auto until = std::chrono::steady_clock::now() + limit;
  do {
    if (::waitpid(child, &status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(kPoll);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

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
  const std::string binary = program.path("orvmain");
  std::filesystem::copy_file(ORVMAIN_PATH, binary);
  std::filesystem::copy_file(ORVELLA_RUN_DIR "/default.fil", program.path("default.fil"));
  // Loaded by the filter discovery, the frame's last step before its run.
  std::filesystem::copy_file(BESIDE_MODULE_PATH, program.path("beside.fil"));
  {
    IProfile profile(program.path("orvmain.ini"));
    profile.addOrReplaceElementWithKey("File1", kHistoryEntry, "File History");
  }
  testsupport::TempFolder temporary;
  testsupport::TempFolder marks;
  const std::string built = marks.path("built");

  std::vector<std::string> env = childEnvironment({"QT_QPA_PLATFORM=offscreen", "ORVELLA_AUDIO=virtual",
                                                   "TMPDIR=" + temporary.path(),
                                                   "ORVELLA_TEST_BESIDE_MARK=" + built});
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = binary;
  char* argv[] = {name.data(), nullptr};
  pid_t child = -1;
  ASSERT_EQ(::posix_spawn(&child, binary.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  int status = 0;
  bool ended = false;
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  while (!std::filesystem::exists(built) && std::chrono::steady_clock::now() < until) {
    if ((ended = ::waitpid(child, &status, WNOHANG) == child)) break;
    std::this_thread::sleep_for(kPoll);
  }
  ASSERT_FALSE(ended) << "the program ended by itself, status " << status;
  ASSERT_TRUE(std::filesystem::exists(built)) << "the program did not come up";
  EXPECT_EQ(temporaryFiles(temporary.path()).size(), 1u) << "the store's file is made before main";

  ::kill(child, GetParam().number);
  if (!reaped(child, kEndLimit, status)) {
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
