#pragma once

#include <cstdint>
#include <memory>

#include <sys/types.h>

#include "platform/mmio/MmioStream.h"

namespace mmio {

// A file written byte for byte, for callers that lay out their own format.
class RawWriter final : public MmioStream {
public:
  // `create` makes the file or empties an existing one (through a symbolic
  // link only when its target exists); nullptr with *error set.
  static std::unique_ptr<RawWriter> open(const char* path, bool create, uint32_t* error);
  ~RawWriter() override;

  RawWriter(const RawWriter&) = delete;
  RawWriter& operator=(const RawWriter&) = delete;

  int32_t read(char* buffer, int32_t bytes) override;
  // Every byte, or as many as went in before the file system refused the
  // rest (a short count); -1 when none did.
  int32_t write(const char* buffer, int32_t bytes) override;
  int64_t seek(int64_t offset, int32_t origin) override;
  bool header(MMAUDIOHEADER& header) const override;

private:
  RawWriter(int fd, int64_t limit) : fd_(fd), limit_(limit) {}
  static int64_t sizeLimit();
  ssize_t writeSome(const char* buffer, size_t bytes);
  int fd_;
  int64_t limit_;  // -1: none
};

}  // namespace mmio
