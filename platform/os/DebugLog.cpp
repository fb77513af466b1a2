#include "platform/os/DebugLog.h"

#include <cstdlib>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether another descriptor of this process refers to the same file as fd:
// the log of another copy (a filter module's) that is already writing to it.
bool openElsewhereInProcess(int fd) {
  struct stat mine {};
  if (fstat(fd, &mine) != 0) return false;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long other = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end || other == fd || other == dirfd(dir)) continue;
    struct stat st {};
    if (fstat(static_cast<int>(other), &st) == 0 && st.st_dev == mine.st_dev && st.st_ino == mine.st_ino) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

DebugLog::~DebugLog() {
  if (file_) std::fclose(file_);
}

void DebugLog::open() {
  const int fd = ::open("output.log", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  flock(fd, LOCK_EX);
  // Made afresh as by "w", unless another copy is writing to it already.
  const bool fresh = openElsewhereInProcess(fd) || ftruncate(fd, 0) == 0;
  flock(fd, LOCK_UN);
  if (fresh) file_ = fdopen(fd, "a");
  if (!file_) ::close(fd);
}

int DebugLog::log(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!opened_) {
    opened_ = true;
    open();
  }
  if (!file_) return -1;

  char time[26];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local) || !asctime_r(&local, time)) time[0] = '\0';
  const std::string stamp = time[0] ? time : "?\n";

  // The entry must fit the line buffer: cut the text, never overrun.
  const std::size_t room = kLineBufferSize - 1 - stamp.size() - 2 - 1;
  const std::string body = text.substr(0, room);

  // Another copy's entries wait until this one is whole.
  const int fd = fileno(file_);
  flock(fd, LOCK_EX);
  int result = 0;
  if (std::fputs(stamp.c_str(), file_) < 0) {
    result = -1;
  } else {
    std::fflush(file_);
    for (const std::string& part : {std::string("  "), body, std::string("\n")}) {
      std::fputs(part.c_str(), file_);
      std::fflush(file_);
    }
  }
  std::fflush(file_);
  flock(fd, LOCK_UN);
  return result;
}

DebugLog& debugLog() {
  static DebugLog log;
  return log;
}
