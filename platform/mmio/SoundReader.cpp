#include "platform/mmio/SoundReader.h"

#include "platform/os/DebugLog.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mmio {

namespace {

// Samples decoded per library call: big enough to amortise the call, small
// enough to stay in cache.
constexpr int64_t kScratchSamples = 8192;

bool isEightBit(uint32_t format) {
  const uint32_t encoding = format & SF_FORMAT_SUBMASK;
  return encoding == SF_FORMAT_PCM_S8 || encoding == SF_FORMAT_PCM_U8;
}

// Raw float data comes back from the library unscaled when read as integers,
// so it is read as float and scaled here.
bool isFloatData(uint32_t format) {
  const uint32_t encoding = format & SF_FORMAT_SUBMASK;
  return encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
}

int16_t floatToSample(float value) {
  if (!(value == value)) return 0;  // NaN
  const float scaled = std::nearbyint(value * 32768.0f);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

// libsndfile closes the descriptor itself when it refuses a file, even when
// told not to, so closing ours afterwards would close whatever another thread
// opened under that number meanwhile. It gets a copy of its own to close.
SNDFILE* openOnCopy(int fd, SF_INFO* info) {
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  return sf_open_fd(copy, SFM_READ, info, SF_TRUE);
}

}  // namespace

std::unique_ptr<SoundReader> SoundReader::open(const char* path, uint32_t* error) {
  *error = MMIO_SUCCESS;
  // O_NONBLOCK keeps a FIFO from hanging the open; it is refused below.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = MMIOERR_CANNOT_OPEN;
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *error = MMIOERR_CANNOT_OPEN;
    return nullptr;
  }
  // Opening by descriptor leaves the library no file name, so it cannot fall
  // back on guessing the format from the extension.
  SF_INFO info {};
  SNDFILE* file = openOnCopy(fd, &info);
  if (!file) {
    const std::string reason = sf_strerror(nullptr);
    ::close(fd);
    // After the close: the log may open a file of its own here.
    debugLog().log(std::string("libsndfile cannot read ") + path + ": " + reason);
    *error = MMIOERR_UNKNOWN_FILE_TYPE;
    return nullptr;
  }
  if (info.channels < 1 || info.channels > kMmioMaxChannels || info.samplerate < 1 ||
      info.samplerate > kMmioMaxSampleRate || info.frames < 0) {
    sf_close(file);
    ::close(fd);
    *error = MMIOERR_UNKNOWN_FILE_TYPE;
    return nullptr;
  }
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return std::unique_ptr<SoundReader>(new SoundReader(
      file, fd, info.channels, info.samplerate, static_cast<uint32_t>(info.format), info.frames));
}

SoundReader::SoundReader(SNDFILE* file, int fd, int channels, int sampleRate, uint32_t format,
                         int64_t frames)
    : file_(file),
      fd_(fd),
      channels_(channels),
      sampleRate_(sampleRate),
      format_(format),
      floatData_(isFloatData(format)),
      bytesPerSample_(isEightBit(format) ? 1 : 2),
      frameBytes_(channels * bytesPerSample_),
      scratchFrames_(std::max<int64_t>(1, kScratchSamples / channels)),
      samples_(static_cast<size_t>(scratchFrames_ * channels)),
      partialFrame_(static_cast<size_t>(frameBytes_)) {
  const int64_t maxFrames = kMmioMaxPresentedBytes / frameBytes_;
  totalBytes_ = std::min(frames, maxFrames) * frameBytes_;
  if (floatData_) floats_.resize(samples_.size());
}

SoundReader::~SoundReader() {
  if (file_) sf_close(file_);
  ::close(fd_);
}

bool SoundReader::header(MMAUDIOHEADER& header) const {
  header = MMAUDIOHEADER {};
  header.ulHeaderLength = sizeof(MMAUDIOHEADER);
  header.ulMediaType = MMIO_MEDIATYPE_AUDIO;
  header.ulFormatId = format_;
  header.ulSamplesPerSec = static_cast<uint32_t>(sampleRate_);
  header.usChannels = static_cast<uint16_t>(channels_);
  header.usBitsPerSample = static_cast<uint16_t>(bytesPerSample_ * 8);
  header.ulAudioLengthInBytes = static_cast<uint32_t>(totalBytes_);
  header.ulAvgBytesPerSec = static_cast<uint32_t>(sampleRate_) * static_cast<uint32_t>(frameBytes_);
  header.usBlockAlign = static_cast<uint16_t>(frameBytes_);
  return true;
}

void SoundReader::present(const int16_t* samples, int64_t count, char* out) const {
  if (bytesPerSample_ == 1) {
    for (int64_t i = 0; i < count; ++i)
      out[i] = static_cast<char>(static_cast<uint8_t>((samples[i] >> 8) + 128));
    return;
  }
  if constexpr (std::endian::native == std::endian::little) {
    if (out != reinterpret_cast<const char*>(samples))
      std::memcpy(out, samples, static_cast<size_t>(count) * 2);
  } else {
    for (int64_t i = 0; i < count; ++i) {
      const auto value = static_cast<uint16_t>(samples[i]);
      out[2 * i] = static_cast<char>(value & 0xFF);
      out[2 * i + 1] = static_cast<char>(value >> 8);
    }
  }
}

bool SoundReader::reopen() {
  if (file_) sf_close(file_);
  file_ = nullptr;
  if (::lseek(fd_, 0, SEEK_SET) != 0) return false;
  SF_INFO info {};
  file_ = openOnCopy(fd_, &info);
  if (!file_) return false;
  if (info.channels != channels_ || static_cast<uint32_t>(info.format) != format_) {
    sf_close(file_);
    file_ = nullptr;
    return false;
  }
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return true;
}

int64_t SoundReader::skipFrames(int64_t frames) {
  int64_t done = 0;
  while (done < frames) {
    const int64_t want = std::min(frames - done, scratchFrames_);
    const sf_count_t got = floatData_ ? sf_readf_float(file_, floats_.data(), want)
                                      : sf_readf_short(file_, samples_.data(), want);
    if (got <= 0) break;
    done += got;
  }
  return done;
}

bool SoundReader::frameReads(int64_t frame) {
  if (!file_ || sf_seek(file_, frame, SEEK_SET) != frame) return false;
  return skipFrames(1) == 1;
}

void SoundReader::settleLength() {
  const int64_t claimed = totalBytes_ / frameBytes_;
  if (claimed == 0) return;
  int64_t frames = claimed;
  if (!frameReads(claimed - 1)) {
    // The real end lies between the first frame and the claimed last one:
    // halve the range by seeks, a few dozen even for a claim of 2^36.
    int64_t readable = 0;           // frames [0, readable) are known to read
    int64_t unreadable = claimed - 1;
    while (readable < unreadable) {
      const int64_t middle = readable + (unreadable - readable) / 2;
      if (frameReads(middle)) readable = middle + 1;
      else unreadable = middle;
    }
    frames = readable;
    if (frames == 0) {
      // A stream that seeks nowhere may still decode: count it from the start.
      frames = reopen() ? skipFrames(claimed) : 0;
    }
  }
  totalBytes_ = frames * frameBytes_;
  // A fresh decoder, not a seek to 0: an MP3 decoder sought back to the
  // start decodes its first frames a little differently than from the open.
  reopen();
  position_ = 0;
}

int64_t SoundReader::decode(int64_t frames, char* out) {
  if (!file_) return 0;
  int64_t done = 0;
  while (done < frames) {
    const int64_t want = std::min(frames - done, scratchFrames_);
    char* target = out + done * frameBytes_;
    int16_t* samples = samples_.data();
    // 16-bit little-endian output is what the library delivers: decode in place.
    const bool inPlace = std::endian::native == std::endian::little && bytesPerSample_ == 2 &&
                         !floatData_ && reinterpret_cast<uintptr_t>(target) % alignof(int16_t) == 0;
    if (inPlace) samples = reinterpret_cast<int16_t*>(target);
    sf_count_t got;
    if (floatData_) {
      got = sf_readf_float(file_, floats_.data(), want);
      for (int64_t i = 0; i < got * channels_; ++i) samples[i] = floatToSample(floats_[i]);
    } else {
      got = sf_readf_short(file_, samples, want);
    }
    if (got <= 0) break;
    present(samples, got * channels_, target);
    done += got;
    if (got < want) break;
  }
  return done;
}

int32_t SoundReader::read(char* buffer, int32_t bytes) {
  if (bytes < 0 || (bytes > 0 && !buffer)) return -1;
  const int64_t wanted = std::min<int64_t>(bytes, std::max<int64_t>(0, totalBytes_ - position_));
  int64_t done = 0;

  const int64_t offset = position_ % frameBytes_;
  if (offset != 0 && wanted > 0) {
    const int64_t take = std::min(wanted, frameBytes_ - offset);
    std::memcpy(buffer, partialFrame_.data() + offset, static_cast<size_t>(take));
    done += take;
  }
  const int64_t wholeFrames = (wanted - done) / frameBytes_;
  if (wholeFrames > 0) {
    const int64_t got = decode(wholeFrames, buffer + done);
    done += got * frameBytes_;
    if (got < wholeFrames) {
      // The data ends before its header said: it is as long as it really is.
      totalBytes_ = position_ + done;
      position_ = totalBytes_;
      return static_cast<int32_t>(done);
    }
  }
  if (wanted > done) {
    if (decode(1, partialFrame_.data()) < 1) {
      totalBytes_ = position_ + done;
      position_ = totalBytes_;
      return static_cast<int32_t>(done);
    }
    std::memcpy(buffer + done, partialFrame_.data(), static_cast<size_t>(wanted - done));
    done = wanted;
  }
  position_ += done;
  return static_cast<int32_t>(done);
}

int32_t SoundReader::write(const char*, int32_t) { return -1; }

int64_t SoundReader::seek(int64_t offset, int32_t origin) {
  int64_t base;
  switch (origin) {
    case MMIO_SEEK_SET: base = 0; break;
    case MMIO_SEEK_CUR: base = position_; break;
    case MMIO_SEEK_END: base = totalBytes_; break;
    default: return -1;
  }
  int64_t target;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
  const int64_t frame = std::min(target, totalBytes_) / frameBytes_;
  if (!file_ || sf_seek(file_, frame, SEEK_SET) < 0) {
    // A damaged stream may refuse to seek at all (a cut FLAC file does). A
    // fresh decoder starts at frame 0 and decodes its way to the target.
    if (!reopen()) return -1;
    const int64_t skipped = skipFrames(frame);
    if (skipped < frame) totalBytes_ = skipped * frameBytes_;
    position_ = skipped * frameBytes_;
    return position_;
  }
  position_ = frame * frameBytes_;
  return position_;
}

}  // namespace mmio
