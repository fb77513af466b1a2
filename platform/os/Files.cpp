/*
 * Wraps POSIX calls that list, measure, create and delete files and report free space. Creation
 * and deletion translate errno into the codes of ErrorCodes.h and pass unmapped values through
 * raw, while failed queries answer -1, false, "." or an empty list. Two process-wide values live
 * in function-local statics: the start directory, which takes no lock, and the free-space
 * override, which overrideLock guards.
 */
#include "platform/os/Files.h"

#include "platform/os/ErrorCodes.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace os {

std::vector<std::string> findFiles(const std::string& pattern, const std::string& folder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
  if (!dir) return names;
  while (dirent* entry = readdir(dir.get())) {
    // FNM_PERIOD stops a wildcard from matching a leading dot, so "*" skips ".", ".." and hidden
    // names.
    if (fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) != 0) continue;
    struct stat st;
    std::string path = folder + "/" + entry->d_name;
    // stat follows links: a link to a regular file is listed, a dangling one is not.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string currentDirectory() {
  std::vector<char> buffer(256);
  // ERANGE means the path and its terminator did not fit, so the buffer doubles: 256, 512, 1024.
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

namespace {
std::string& startDirectoryText() {
  static std::string folder;
  return folder;
}
}  // namespace

void noteStartDirectory(const std::string& folder) { startDirectoryText() = folder; }

const std::string& startDirectory() { return startDirectoryText(); }

std::int64_t fileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool nameTaken(const std::string& path) {
  struct stat st;
  // lstat examines the link itself, so a dangling link counts as taken although fileExists denies
  // it.
  return lstat(path.c_str(), &st) == 0;
}

int createNewFile(const std::string& path, std::FILE** stream) {
  if (stream) *stream = nullptr;
  // O_EXCL refuses any link at the name, dangling or not; O_NOFOLLOW says so twice.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    switch (errno) {
      case EEXIST:
      case ELOOP: return ErrorFileExists;
      case ENOENT:
      case ENOTDIR: return ErrorFileNotFound;
      case EACCES:
      case EPERM:
      case EROFS: return ErrorAccessDenied;
      default: return errno;
    }
  }
  if (!stream) {
    close(fd);
    return NoError;
  }
  *stream = fdopen(fd, "w+b");
  if (!*stream) {
    // Saved first, since close and unlink may overwrite errno.
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    return error == ENOMEM ? ErrorNotEnoughMemory : error;
  }
  return NoError;
}

int deleteFile(const std::string& path) {
  if (unlink(path.c_str()) == 0) return NoError;
  switch (errno) {
    case ENOENT: return ErrorFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return ErrorAccessDenied;
    default: return errno;
  }
}

namespace {
std::mutex overrideLock;
std::function<std::int64_t(const std::string&)>& freeBytesOverride() {
  static std::function<std::int64_t(const std::string&)> fn;
  return fn;
}
}  // namespace

void setFreeBytesOverride(std::function<std::int64_t(const std::string&)> override) {
  std::lock_guard<std::mutex> lock(overrideLock);
  freeBytesOverride() = std::move(override);
}

std::int64_t freeBytes(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(overrideLock);
    // The override runs with overrideLock held; calling back into freeBytes or
    // setFreeBytesOverride from it would deadlock.
    if (freeBytesOverride()) return freeBytesOverride()(path);
  }
  std::string probe = path.empty() ? "." : path;
  struct statvfs fs;
  // A name not created yet: ask about the folder that will hold it.
  while (statvfs(probe.c_str(), &fs) != 0) {
    // Each failure drops the last component: "a/b/c" tries "a/b", "a", then "."; "/x" tries "/".
    // Without this stop the loop would repeat forever there.
    if (probe == "." || probe == "/") return -1;
    std::string::size_type slash = probe.find_last_of('/');
    probe = slash == std::string::npos ? "." : slash == 0 ? "/" : probe.substr(0, slash);
  }
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

}  // namespace os
