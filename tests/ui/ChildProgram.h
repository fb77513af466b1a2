#pragma once

// The built program started as a child process, for the tests that watch it
// from outside: its environment, its start and its end.

#include <chrono>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace childprogram {

constexpr auto kPoll = std::chrono::milliseconds(20);

// The test's environment without what the program's audio system, the
// modules or the temporary store read, then the given variables.
inline std::vector<std::string> environment(const std::vector<std::string>& set) {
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

// A copy of the built program in `folder`, beside its default filter and
// the module that marks its loading (ORVMAIN_PATH, ORVELLA_RUN_DIR and
// BESIDE_MODULE_PATH, as the test's target defines them); the copy's path.
inline std::string installProgram(const std::string& folder) {
  const std::filesystem::path at(folder);
  std::filesystem::copy_file(ORVMAIN_PATH, at / "orvmain");
  std::filesystem::copy_file(ORVELLA_RUN_DIR "/default.fil", at / "default.fil");
  std::filesystem::copy_file(BESIDE_MODULE_PATH, at / "beside.fil");
  return (at / "orvmain").string();
}

// The program at `binary` started with `env`, in the test's current folder;
// -1 when it could not be started.
inline pid_t spawn(const std::string& binary, std::vector<std::string> env) {
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string name = binary;
  char* argv[] = {name.data(), nullptr};
  pid_t child = -1;
  return ::posix_spawn(&child, binary.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? child : -1;
}

// Waits until `ready` holds or the child ends, up to the limit; true when
// the child ended (its status in `status`).
inline bool endedBefore(pid_t child, const std::function<bool()>& ready, std::chrono::seconds limit, int& status) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ready() && std::chrono::steady_clock::now() < until) {
    if (::waitpid(child, &status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

// Waits for the child to end, up to the limit; true when it has ended.
inline bool reaped(pid_t child, std::chrono::seconds limit, int& status) {
  const auto until = std::chrono::steady_clock::now() + limit;
  do {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child || done == -1) return true;
    std::this_thread::sleep_for(kPoll);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

}  // namespace childprogram
