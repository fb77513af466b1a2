// The program's start as main makes it, for startup_bench: the run folder
// becomes the current directory, the main frame is built, shown and run. At
// the loop's turn after the frame's first paint it writes two
// CLOCK_MONOTONIC times (nanoseconds, native order) to the descriptor it was
// given: that turn, and the moment the loop has nothing left to do after it
// (the whole window painted). Then it ends at once, writing no profile.
//
//   startup_bench_child FD RUN_FOLDER

#include "platform/ui/IApplication.h"
#include "platform/ui/TestSeam.h"
#include "ui/frame/Orvella.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

std::int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool writeAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const long fd = argc == 3 ? std::strtol(argv[1], &end, 10) : -1;
  if (argc != 3 || !end || *end != '\0' || fd < 0) {
    std::fprintf(stderr, "usage: startup_bench_child FD RUN_FOLDER (started by startup_bench)\n");
    return 2;
  }
  if (::chdir(argv[2]) != 0) {
    std::fprintf(stderr, "startup_bench_child: cannot change to \"%s\"\n", argv[2]);
    return 1;
  }
  IApplication::current().setArgs(argc, argv);
  const int out = static_cast<int>(fd);
  runMainFrame([out](Orvella& frame) {
    uitest::whenFirstPainted(frame, [out] {
      const std::int64_t painted = monotonicNs();
      uitest::pumpUntilIdle();
      const std::int64_t times[2] = {painted, monotonicNs()};
      // _exit: no destructors, no profile; the parent only needs the times.
      _exit(writeAll(out, times, sizeof times) ? 0 : 1);
    });
  });
  std::fprintf(stderr, "startup_bench_child: the run ended before the main frame painted\n");
  return 1;
}
