// The built program started as a child process from another folder: it
// makes its own folder current before anything else, so it loads the filter
// modules beside it and never the "*.fil" of the folder it was started from.
// Each of the two modules marks its loading in a file of its own.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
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
constexpr std::chrono::seconds kTermLimit{10};
constexpr auto kPoll = std::chrono::milliseconds(20);

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// The test's environment without what the program's audio system or the
// modules read, then the given variables.
std::vector<std::string> childEnvironment(const std::vector<std::string>& set) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (text.rfind("ORVELLA_AUDIO", 0) == 0 || text.rfind("ORVELLA_TEST_", 0) == 0 ||
        text.rfind("QT_QPA_PLATFORM=", 0) == 0 || text.rfind("TMPDIR=", 0) == 0)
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
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || done == -1) return true;
    std::this_thread::sleep_for(kPoll);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

TEST(ProgramFolderTest, StartedElsewhereItLoadsTheModulesBesideItAndNotThoseOfTheStartFolder) {
  // The program's folder: a copy of the program, its default filter and a
  // second module that marks its loading.
  testsupport::TempFolder program;
  const std::string binary = program.path("orvmain");
  std::filesystem::copy_file(ORVMAIN_PATH, binary);
  std::filesystem::copy_file(ORVELLA_RUN_DIR "/default.fil", program.path("default.fil"));
  std::filesystem::copy_file(BESIDE_MODULE_PATH, program.path("beside.fil"));
  // The folder it is started from, current for the child: a download with a
  // module in it.
  testsupport::ScratchFolder downloads;
  downloads.copyModule(BAIT_MODULE_PATH, "bait.fil");
  testsupport::TempFolder marks;
  testsupport::TempFolder temporary;
  const std::string besideMark = marks.path("beside loaded");
  const std::string baitMark = marks.path("bait loaded");

  std::vector<std::string> env = childEnvironment({"QT_QPA_PLATFORM=offscreen", "ORVELLA_AUDIO=virtual",
                                                   "TMPDIR=" + temporary.path(),
                                                   "ORVELLA_TEST_BESIDE_MARK=" + besideMark,
                                                   "ORVELLA_TEST_BAIT_MARK=" + baitMark});
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = binary;
  char* argv[] = {name.data(), nullptr};

  pid_t child = -1;
  ASSERT_EQ(::posix_spawn(&child, binary.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // Until either module has been loaded, the program has ended, or the
  // time is up.
  const auto until = std::chrono::steady_clock::now() + kStartLimit;
  int status = 0;
  bool ended = false;
  while (!exists(besideMark) && !exists(baitMark) && std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  if (!ended) {
    ::kill(child, SIGTERM);
    if (!reaped(child, kTermLimit, status)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
  }

  EXPECT_FALSE(ended) << "the program ended by itself, status " << status;
  EXPECT_TRUE(exists(besideMark)) << "the module beside the program was not loaded";
  EXPECT_FALSE(exists(baitMark)) << "the module of the start folder was loaded";
}

}  // namespace
