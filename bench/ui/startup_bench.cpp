// Time from a process's start to the main frame's first paint in it, over a
// number of runs, on Qt's offscreen platform and under an X server (Xvfb).
// Each run spawns startup_bench_child (the program's start as main makes it)
// in a scratch run folder holding only a copy of default.fil, so every run is
// a first start without "orvmain.ini"; the audio is the virtual card. The
// clock is taken just before the spawn; the child reports the loop's turn
// after its first paint and the moment its loop first has nothing left to do
// after it ("idle": the whole window painted). Prints figures; asserts
// nothing.
//
//   startup_bench [--runs N] [--platform offscreen|xcb|both]
//
// For xcb an X server is needed: the one DISPLAY names, else an Xvfb that
// the bench starts (and stops) itself, outside the measured time; without
// either, xcb is skipped and said so.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kDefaultRuns = 20;
constexpr int kMostRuns = 1000;
constexpr int kChildLimitMs = 30000;
constexpr int kServerLimitMs = 10000;

std::int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Reads exactly `size` bytes, or fewer at end of file or after `limitMs`.
std::size_t readWithin(int fd, void* data, std::size_t size, int limitMs) {
  char* bytes = static_cast<char*>(data);
  std::size_t got = 0;
  const std::int64_t deadline = monotonicNs() + static_cast<std::int64_t>(limitMs) * 1000000;
  while (got < size) {
    const std::int64_t left = (deadline - monotonicNs()) / 1000000;
    if (left <= 0) break;
    pollfd wait{fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::read(fd, bytes + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// The environment with the named variables removed and the given ones added.
class Environment {
 public:
  Environment(const std::vector<std::string>& dropPrefixes, const std::vector<std::string>& add) {
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      const bool dropped = std::any_of(dropPrefixes.begin(), dropPrefixes.end(),
                                       [&](const std::string& prefix) { return text.rfind(prefix, 0) == 0; });
      if (!dropped) entries_.push_back(text);
    }
    entries_.insert(entries_.end(), add.begin(), add.end());
    for (std::string& entry : entries_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::optional<std::string> findInPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t colon = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, colon - start);
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = colon + 1;
  }
  return std::nullopt;
}

// An Xvfb of the bench's own: it picks a free display and tells it through
// -displayfd, so no number is guessed. Stopped with the object.
class OwnXServer {
 public:
  bool start(std::string& whyNot) {
    const std::optional<std::string> program = findInPath("Xvfb");
    if (!program) {
      whyNot = "no DISPLAY is set and no Xvfb is on PATH";
      return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      whyNot = std::string("pipe: ") + std::strerror(errno);
      return false;
    }
    ::fcntl(fds[1], F_SETFD, 0);
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                                     "-screen", "0", "1280x1024x24"};
    std::vector<char*> argv = argvOf(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its notes on keyboard maps and fonts are no figures of ours.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(&pid_, program->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
      ::close(fds[0]);
      pid_ = -1;
      whyNot = "cannot start " + *program + ": " + std::strerror(failed);
      return false;
    }
    std::string number;
    char c = 0;
    while (readWithin(fds[0], &c, 1, kServerLimitMs) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (c != '\n' || number.empty()) {
      stop();
      whyNot = "Xvfb did not report its display";
      return false;
    }
    display_ = ":" + number;
    return true;
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~OwnXServer() { stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Times {
  double paintMs;
  double idleMs;
};

// One start of the child in a fresh run folder; none (with a message) when
// it failed or did not paint in time.
std::optional<Times> runOnce(const std::string& platform, const std::string& display) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvella_startup_XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::fprintf(stderr, "cannot make a run folder in %s: %s\n", pattern.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  const std::filesystem::path folder = pattern;
  std::error_code error;
  std::filesystem::copy_file(DEFAULT_FILTER_PATH, folder / "default.fil", error);
  if (error) {
    std::fprintf(stderr, "cannot copy %s: %s\n", DEFAULT_FILTER_PATH, error.message().c_str());
    std::filesystem::remove_all(folder, error);
    return std::nullopt;
  }

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "pipe: %s\n", std::strerror(errno));
    std::filesystem::remove_all(folder, error);
    return std::nullopt;
  }
  ::fcntl(fds[1], F_SETFD, 0);
  std::vector<std::string> add = {"ORVELLA_AUDIO=virtual", "QT_QPA_PLATFORM=" + platform,
                                  // The process-wide temporary store's file lands in the run folder.
                                  "TMPDIR=" + folder.string()};
  if (!display.empty()) add.push_back("DISPLAY=" + display);
  Environment environment({"ORVELLA_AUDIO", "QT_QPA_PLATFORM=", "DISPLAY=", "TMPDIR="}, add);
  std::vector<std::string> args = {STARTUP_CHILD_PATH, std::to_string(fds[1]), folder.string()};
  std::vector<char*> argv = argvOf(args);

  // Qt's notes (one per window on the offscreen platform) would break up the
  // table: the child's output goes to a file, shown only when the run fails.
  const std::string log = (folder / "child.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  pid_t pid = -1;
  const std::int64_t started = monotonicNs();
  const int failed = posix_spawn(&pid, STARTUP_CHILD_PATH, &actions, nullptr, argv.data(), environment.get());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::optional<Times> result;
  if (failed != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", STARTUP_CHILD_PATH, std::strerror(failed));
  } else {
    std::int64_t times[2] = {0, 0};
    if (readWithin(fds[0], times, sizeof times, kChildLimitMs) == sizeof times) {
      result = Times{static_cast<double>(times[0] - started) / 1e6, static_cast<double>(times[1] - started) / 1e6};
      int status = 0;
      ::waitpid(pid, &status, 0);
    } else {
      // Before the limit, the pipe closed: the child ended by itself.
      const bool timedOut = monotonicNs() - started >= static_cast<std::int64_t>(kChildLimitMs) * 1000000;
      int status = 0;
      if (timedOut) ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      if (timedOut)
        std::fprintf(stderr, "%s: no first paint within %d s; the child's output:\n", platform.c_str(),
                     kChildLimitMs / 1000);
      else
        std::fprintf(stderr, "%s: the child ended (%s %d) before its first paint; its output:\n", platform.c_str(),
                     WIFSIGNALED(status) ? "signal" : "exit status",
                     WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
      if (std::FILE* output = std::fopen(log.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, output)) std::fputs(line, stderr);
        std::fclose(output);
      }
    }
  }
  ::close(fds[0]);
  std::filesystem::remove_all(folder, error);
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs and prints one platform's line; false when a run failed.
bool measure(const std::string& label, const std::string& platform, const std::string& display, int runs) {
  std::vector<double> paints;
  std::vector<double> idles;
  for (int run = 0; run < runs; ++run) {
    const std::optional<Times> times = runOnce(platform, display);
    if (!times) return false;
    paints.push_back(times->paintMs);
    idles.push_back(times->idleMs);
  }
  std::printf("%-22s %5d %9.1f %9.1f %9.1f   %9.1f %9.1f %9.1f\n", label.c_str(), runs,
              *std::min_element(paints.begin(), paints.end()), median(paints),
              *std::max_element(paints.begin(), paints.end()), *std::min_element(idles.begin(), idles.end()),
              median(idles), *std::max_element(idles.begin(), idles.end()));
  std::fflush(stdout);
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: startup_bench [--runs N] [--platform offscreen|xcb|both]   (N from 1 to %d)\n",
               kMostRuns);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = kDefaultRuns;
  std::string platforms = "both";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || value < 1 || value > kMostRuns) return usage();
      runs = static_cast<int>(value);
    } else if (arg == "--platform" && i + 1 < argc) {
      platforms = argv[++i];
      if (platforms != "offscreen" && platforms != "xcb" && platforms != "both") return usage();
    } else {
      return usage();
    }
  }
  std::printf("start to first paint of the main frame, ms (first start, no orvmain.ini; virtual card)\n");
  std::printf("%-22s %5s %9s %9s %9s   %9s %9s %9s\n", "platform", "runs", "min", "median", "max", "idle min",
              "median", "max");
  std::fflush(stdout);
  bool ok = true;
  if (platforms != "xcb") ok = measure("offscreen", "offscreen", "", runs) && ok;
  if (platforms != "offscreen") {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      ok = measure(std::string("xcb (DISPLAY ") + display + ")", "xcb", display, runs) && ok;
    } else {
      OwnXServer server;
      std::string whyNot;
      if (server.start(whyNot)) {
        ok = measure("xcb (Xvfb " + server.display() + ")", "xcb", server.display(), runs) && ok;
      } else {
        std::printf("xcb: skipped (%s)\n", whyNot.c_str());
      }
    }
  }
  return ok ? 0 : 1;
}
