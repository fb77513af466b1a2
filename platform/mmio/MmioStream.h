#pragma once

#include <cstdint>

#include "platform/mmio/Mmio.h"

namespace mmio {

// One open file behind an HMMIO: a presented audio reader or a raw writer.
// Used only inside the file services; each object is used by one thread at a
// time (the one calling on its handle).
class MmioStream {
public:
  virtual ~MmioStream() = default;
  virtual int32_t read(char* buffer, int32_t bytes) = 0;
  virtual int32_t write(const char* buffer, int32_t bytes) = 0;
  virtual int64_t seek(int64_t offset, int32_t origin) = 0;
  // false for streams that are not audio read handles.
  virtual bool header(MMAUDIOHEADER& header) const = 0;
};

}  // namespace mmio
