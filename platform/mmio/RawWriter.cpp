#include "platform/mmio/RawWriter.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace mmio {

std::unique_ptr<RawWriter> RawWriter::open(const char* path, bool create, uint32_t* error) {
  *error = MMIO_SUCCESS;
  // A new file is never made through a symbolic link: a dangling link
  // would create its target wherever it points. An existing file is
  // written even through a link, as the caller chose it.
  int fd = ::open(path, O_WRONLY | O_CLOEXEC | (create ? O_CREAT | O_TRUNC | O_NOFOLLOW : 0), 0666);
  if (fd < 0 && create && errno == ELOOP) fd = ::open(path, O_WRONLY | O_CLOEXEC | O_TRUNC);
  if (fd < 0) {
    *error = MMIOERR_CANNOT_OPEN;
    return nullptr;
  }
  return std::unique_ptr<RawWriter>(new RawWriter(fd, sizeLimit()));
}

// Test seam: a file system that holds no more than this many bytes of each
// file written (ORVELLA_WRITE_LIMIT), so tests can fill the disk on any
// machine. Read at each open, since a filter module has its own copy of
// this layer and only the environment reaches both.
int64_t RawWriter::sizeLimit() {
  const char* text = std::getenv("ORVELLA_WRITE_LIMIT");
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long long limit = std::strtoll(text, &end, 10);
  return *end == '\0' && limit >= 0 ? static_cast<int64_t>(limit) : -1;
}

ssize_t RawWriter::writeSome(const char* buffer, size_t bytes) {
  if (limit_ >= 0) {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    const int64_t room = at < 0 ? 0 : limit_ - static_cast<int64_t>(at);
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    if (static_cast<int64_t>(bytes) > room) bytes = static_cast<size_t>(room);
  }
  return ::write(fd_, buffer, bytes);
}

RawWriter::~RawWriter() { ::close(fd_); }

int32_t RawWriter::read(char*, int32_t) { return -1; }

int32_t RawWriter::write(const char* buffer, int32_t bytes) {
  if (bytes < 0 || (bytes > 0 && !buffer)) return -1;
  int32_t done = 0;
  while (done < bytes) {
    const ssize_t n = writeSome(buffer + done, static_cast<size_t>(bytes - done));
    if (n < 0 && errno == EINTR) continue;
    // A short count tells the caller that the rest was not written (the
    // disk is full, say); only nothing at all is -1.
    if (n <= 0) return done > 0 ? done : -1;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int64_t RawWriter::seek(int64_t offset, int32_t origin) {
  int whence;
  switch (origin) {
    case MMIO_SEEK_SET: whence = SEEK_SET; break;
    case MMIO_SEEK_CUR: whence = SEEK_CUR; break;
    case MMIO_SEEK_END: whence = SEEK_END; break;
    default: return -1;
  }
  const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return position < 0 ? -1 : static_cast<int64_t>(position);
}

bool RawWriter::header(MMAUDIOHEADER&) const { return false; }

}  // namespace mmio
