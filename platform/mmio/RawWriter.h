#pragma once

#include <cstdint>
#include <memory>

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
  int32_t write(const char* buffer, int32_t bytes) override;
  int64_t seek(int64_t offset, int32_t origin) override;
  bool header(MMAUDIOHEADER& header) const override;

private:
  explicit RawWriter(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace mmio
