#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mmio/MmioStream.h"

struct sf_private_tag;

namespace mmio {

// An audio file read through libsndfile and presented as stored PCM:
// unsigned 8-bit for 8-bit files, signed 16-bit little-endian for the rest.
// Positions count bytes of that presented data.
class SoundReader final : public MmioStream {
public:
  // Opens `path` by content (never by its name) and checks that its values
  // make sense; nullptr with *error set (MMIOERR_*) otherwise.
  static std::unique_ptr<SoundReader> open(const char* path, uint32_t* error);

  // Makes the presented length the one that really reads: a frame count
  // from a compressed stream's header (or a damaged one) may claim frames
  // that are not there. Checks the claimed last frame and, when it does not
  // read, searches for the real end; leaves the reader at the start.
  void settleLength();
  ~SoundReader() override;

  SoundReader(const SoundReader&) = delete;
  SoundReader& operator=(const SoundReader&) = delete;

  // The library's format code: major format | encoding.
  uint32_t formatId() const { return format_; }

  int32_t read(char* buffer, int32_t bytes) override;
  int32_t write(const char* buffer, int32_t bytes) override;
  int64_t seek(int64_t offset, int32_t origin) override;
  bool header(MMAUDIOHEADER& header) const override;

private:
  SoundReader(sf_private_tag* file, int fd, int channels, int sampleRate, uint32_t format, int64_t frames);
  // Decodes up to `frames` frames into `out` in presented form; the frames
  // decoded (fewer at the real end of the data or on a decoding error).
  int64_t decode(int64_t frames, char* out);
  void present(const int16_t* samples, int64_t count, char* out) const;
  // Starts a fresh decoder on the same file; false leaves no decoder (reads end).
  bool reopen();
  // Decodes and drops up to `frames` frames; the frames dropped.
  int64_t skipFrames(int64_t frames);
  // Whether the frame `frame` can be sought and decoded.
  bool frameReads(int64_t frame);

  sf_private_tag* file_;  // null after a failed reopen
  int fd_;
  int channels_;
  int sampleRate_;
  uint32_t format_;
  bool floatData_;
  int bytesPerSample_;
  int frameBytes_;
  int64_t totalBytes_;  // shrinks to what was decoded when the data ends early
  int64_t position_ = 0;
  int64_t scratchFrames_;
  std::vector<int16_t> samples_;
  std::vector<float> floats_;
  std::vector<char> partialFrame_;  // the frame holding position_ while it is mid-frame
};

}  // namespace mmio
