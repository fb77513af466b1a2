#include "platform/os/EndSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

int readEnd = -1;
// Read by the handler, on any thread: set before the first handler is
// installed and never changed after.
volatile sig_atomic_t writeEnd = -1;

extern "C" void onEndSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds a signal the window thread has yet to read.
  [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
  errno = saved;
}

bool openPipe() {
  if (readEnd >= 0) return true;
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  readEnd = ends[0];
  writeEnd = ends[1];
  return true;
}

}  // namespace

namespace os {

int catchEndSignals() {
  if (!openPipe()) return -1;
  struct sigaction action {};
  action.sa_handler = onEndSignal;
  sigemptyset(&action.sa_mask);
  // Restarted, so that no read or wait of another thread sees EINTR for a
  // signal that is only a request.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int number : kEndSignals) ::sigaction(number, &action, nullptr);
  return readEnd;
}

int takeEndSignal() {
  if (readEnd < 0) return 0;
  unsigned char byte = 0;
  ssize_t got;
  while ((got = ::read(readEnd, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1 ? byte : 0;
}

void releaseEndSignals() {
  for (int number : kEndSignals) ::signal(number, SIG_DFL);
}

}  // namespace os
