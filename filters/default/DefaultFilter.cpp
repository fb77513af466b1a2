// The default filter: every audio format the file services read, delivered
// as signed 16-bit samples, and WAV output for recordings.
//
// This file exports a C function named `clone`, which glibc also declares in
// <sched.h> (pulled in by <pthread.h> and so by most C++ library headers).
// It therefore includes C headers only (and <type_traits>, which is header-only).

#include "filters/default/DefaultFilter.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <type_traits>

#include "platform/mmio/Mmio.h"

namespace {

constexpr int32_t kChunkSize = 16384;
constexpr uint16_t kFormatFlags = 0x56;
constexpr uint16_t kFormatWord = 255;
constexpr char kCopyright[] = "Various Authors";

// WAV output: "RIFF" size "WAVE", a 16-byte "fmt " chunk, then "data" size.
constexpr int64_t kWavHeaderBytes = 44;
constexpr int64_t kRiffSizeOffset = 4;
constexpr int64_t kDataSizeOffset = 40;
// The RIFF size (36 + data + a pad byte) must fit 32 bits.
constexpr uint32_t kMaxWavDataBytes = 0xFFFFFFFFu - 36 - 1;

constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

AUDIOFORMAT* asFormat(void* handle) { return static_cast<AUDIOFORMAT*>(handle); }

void copyText(char* field, size_t fieldSize, const char* text) {
  memset(field, 0, fieldSize);
  memcpy(field, text, strnlen(text, fieldSize - 1));
}

void fillAudioInfo(AUDIOINFO& info, const MMFORMATINFO& format) {
  char name[255] = {};
  int32_t nameLength = 0;
  mmioGetFormatName(&format, name, sizeof name, &nameLength, 0, 0);
  copyText(info.szName, sizeof info.szName, name);
  copyText(info.szCopyright, sizeof info.szCopyright, kCopyright);
  char ext[sizeof format.szDefaultFormatExt + 1] = {};
  memcpy(ext, format.szDefaultFormatExt, sizeof format.szDefaultFormatExt);
  copyText(info.szExt, sizeof info.szExt, ext);
  info.dwFlags = kFormatFlags;
  info.lChunkSize = kChunkSize;
  info.Stereo8 = info.Stereo16 = info.Mono8 = info.Mono16 = kFormatWord;
}

bool sameExtension(const MMFORMATINFO& format, const char (&ext)[5]) {
  const size_t length = strnlen(ext, sizeof ext);
  return strnlen(format.szDefaultFormatExt, sizeof format.szDefaultFormatExt) == length &&
         strncasecmp(format.szDefaultFormatExt, ext, length) == 0;
}

void putLe16(unsigned char* at, uint32_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void putLe32(unsigned char* at, uint32_t value) {
  putLe16(at, value & 0xFFFF);
  putLe16(at + 2, value >> 16);
}

uint32_t getLe16(const unsigned char* at) { return at[0] | (uint32_t {at[1]} << 8); }
uint32_t getLe32(const unsigned char* at) { return getLe16(at) | (getLe16(at + 2) << 16); }

bool writeLe32At(HMMIO hmmio, int64_t offset, uint32_t value) {
  unsigned char bytes[4];
  putLe32(bytes, value);
  return mmioSeek(hmmio, offset, MMIO_SEEK_SET) == offset &&
         mmioWrite(hmmio, reinterpret_cast<const char*>(bytes), 4) == 4;
}

// Sizes go in after the data, so that a file cut off at any moment still
// reads as a valid WAV file holding what its sizes say.
bool updateWavSizes(HMMIO hmmio, uint32_t dataBytes, uint32_t padBytes) {
  return writeLe32At(hmmio, kRiffSizeOffset, 36 + dataBytes + padBytes) &&
         writeLe32At(hmmio, kDataSizeOffset, dataBytes);
}

bool isWaveFormatChunk(const NATIVEDATA& nd) {
  return strncmp(nd.szListType, "WAVE", sizeof nd.szListType) == 0 &&
         strncmp(nd.szType, "fmt ", sizeof nd.szType) == 0;
}

// Writes the RIFF/WAVE header for a 16-byte PCM format record.
int32_t writeWavHeader(AUDIOFORMAT& out, const NATIVEDATA& nd) {
  if (!out.hmmio || out.wroteHeader || out.dwAccum != 0 || !nd.hData || nd.dwSize < 16) return -1;
  const auto* fmt = static_cast<const unsigned char*>(nd.hData);
  const uint32_t formatTag = getLe16(fmt);
  const uint32_t channels = getLe16(fmt + 2);
  const uint32_t rate = getLe32(fmt + 4);
  const uint32_t avgBytes = getLe32(fmt + 8);
  const uint32_t blockAlign = getLe16(fmt + 12);
  const uint32_t bits = getLe16(fmt + 14);
  if (formatTag != 1 || channels == 0 || rate == 0 || rate > 0x7FFFFFFF || bits == 0 ||
      bits % 8 != 0 || blockAlign != channels * (bits / 8) ||
      static_cast<uint64_t>(avgBytes) != static_cast<uint64_t>(rate) * blockAlign)
    return -1;

  unsigned char header[kWavHeaderBytes];
  memcpy(header, "RIFF", 4);
  putLe32(header + 4, 36);
  memcpy(header + 8, "WAVEfmt ", 8);
  putLe32(header + 16, 16);
  memcpy(header + 20, fmt, 16);
  memcpy(header + 36, "data", 4);
  putLe32(header + 40, 0);
  if (mmioSeek(out.hmmio, 0, MMIO_SEEK_SET) != 0 ||
      mmioWrite(out.hmmio, reinterpret_cast<const char*>(header), sizeof header) != kWavHeaderBytes)
    return -1;
  out.sampleRate = static_cast<int32_t>(rate);
  out.bitsPerSample = static_cast<uint16_t>(bits);
  out.channels = static_cast<uint16_t>(channels);
  out.wroteHeader = 1;
  return 0;
}

}  // namespace

extern "C" {

int32_t queryAudioInfo(AUDIOINFO* audioInfo, int32_t* no) {
  if (!audioInfo || !no) return -1;
  MMFORMATINFO pattern = {};
  pattern.ulStructLen = sizeof pattern;
  pattern.ulMediaType = MMIO_MEDIATYPE_AUDIO;
  int32_t count = 0;
  if (mmioQueryFormatCount(&pattern, &count, 0, 0) != MMIO_SUCCESS || count <= 0) return -1;
  auto* formats = static_cast<MMFORMATINFO*>(calloc(static_cast<size_t>(count), sizeof(MMFORMATINFO)));
  if (!formats) return -1;
  int32_t read = 0;
  if (mmioGetFormats(&pattern, count, formats, &read, 0, 0) != MMIO_SUCCESS || read == 0) {
    free(formats);
    return -1;
  }

  if (*no == 1 && audioInfo[0].szExt[0] != '\0') {
    for (int32_t x = 0; x < read; ++x) {
      if (sameExtension(formats[x], audioInfo[0].szExt)) {
        fillAudioInfo(audioInfo[0], formats[x]);
        break;
      }
    }
  } else {
    const int32_t n = *no < 0 ? 0 : (read < *no ? read : *no);
    *no = n;
    for (int32_t x = 0; x < n; ++x)
      if (formats[x].ulMediaType & MMIO_MEDIATYPE_AUDIO) fillAudioInfo(audioInfo[x], formats[x]);
  }
  free(formats);
  return FILTER_QUERY_DONE;
}

uint32_t understandsFileFormat(const char* filename) {
  if (!filename) return 0;
  MMIOINFO info = {};
  MMFORMATINFO format = {};
  uint32_t storageSystem = 0;
  mmioIdentifyFile(filename, &info, &format, &storageSystem, 0, 0);
  return format.ulMediaType == MMIO_MEDIATYPE_AUDIO ? 1 : 0;
}

void* openFilterInput(const char* filename, int32_t* sampleRate, uint16_t* bitsPerSample,
                      uint16_t* channels, int32_t* chunkSize, uint32_t* length) {
  auto* handle = static_cast<AUDIOFORMAT*>(calloc(1, sizeof(AUDIOFORMAT)));
  if (!handle) return nullptr;
  handle->hmmio = filename ? mmioOpen(filename, nullptr, MMIO_READ) : 0;
  if (!handle->hmmio) {
    free(handle);
    return nullptr;
  }
  MMAUDIOHEADER header = {};
  int32_t headerBytes = 0;
  if (mmioGetHeader(handle->hmmio, &header, sizeof header, &headerBytes, 0, 0) != MMIO_SUCCESS)
    return handle;

  if (sampleRate) *sampleRate = static_cast<int32_t>(header.ulSamplesPerSec);
  if (bitsPerSample) *bitsPerSample = header.usBitsPerSample;
  if (channels) *channels = header.usChannels;
  if (chunkSize) *chunkSize = kChunkSize;
  if (length) *length = header.ulAudioLengthInBytes;
  handle->sampleRate = static_cast<int32_t>(header.ulSamplesPerSec);
  handle->bitsPerSample = header.usBitsPerSample;
  handle->channels = header.usChannels;
  // Counted in stored bytes times 16 / bits: twice the bytes for 8-bit data,
  // 0 above 16 bits (and for a header without a sample size).
  const uint32_t factor = header.usBitsPerSample ? 16u / header.usBitsPerSample : 0u;
  handle->length = static_cast<int32_t>(factor * header.ulAudioLengthInBytes);
  handle->dwAccum = 0;
  handle->dataPos = 0;
  return handle;
}

int32_t readFilterInput(void* handle, int16_t* lpBuffer, int32_t lBytes) {
  AUDIOFORMAT* in = asFormat(handle);
  if (!in || !in->hmmio) return -1;
  const auto length = static_cast<uint32_t>(in->length);
  if (in->dwAccum >= length) return -1;
  // A negative count would pass the unsigned clamp below as a huge one.
  if (lBytes < 0 || (lBytes > 0 && !lpBuffer)) return -1;
  if (length - in->dwAccum < static_cast<uint32_t>(lBytes))
    lBytes = static_cast<int32_t>(length - in->dwAccum);

  const bool sixteenBit = in->bitsPerSample == 16;
  if (sixteenBit && lBytes > INT32_MAX / 2) lBytes = INT32_MAX / 2;
  const int32_t bytes = sixteenBit ? lBytes * 2 : lBytes;
  auto* scratch = static_cast<unsigned char*>(calloc(bytes > 0 ? static_cast<size_t>(bytes) : 1, 1));
  if (!scratch) return -1;
  const int32_t r = mmioRead(in->hmmio, reinterpret_cast<char*>(scratch), bytes);

  int32_t result;
  if (sixteenBit) {
    result = r > 0 ? r / 2 : 0;
    if (kLittleEndianHost) {
      memcpy(lpBuffer, scratch, static_cast<size_t>(result) * 2);
    } else {
      for (int32_t i = 0; i < result; ++i)
        lpBuffer[i] = static_cast<int16_t>(static_cast<uint16_t>(getLe16(scratch + 2 * i)));
    }
  } else {
    result = r;
    for (int32_t i = 0; i < r; ++i) lpBuffer[i] = static_cast<int16_t>((scratch[i] - 128) * 256);
  }
  free(scratch);
  return result;
}

int32_t rew(void* handle) {
  AUDIOFORMAT* in = asFormat(handle);
  if (!in || !in->hmmio) return -1;
  in->dwAccum = 0;
  return static_cast<int32_t>(mmioSeek(in->hmmio, in->dataPos, MMIO_SEEK_SET));
}

int32_t seek(void* handle, uint32_t position) {
  AUDIOFORMAT* in = asFormat(handle);
  if (!in || !in->hmmio) return -1;
  const int64_t result = mmioSeek(in->hmmio, int64_t {position} + in->dataPos, MMIO_SEEK_SET);
  in->dwAccum = position;
  return static_cast<int32_t>(result);
}

int32_t closeFilterInput(void* handle) {
  AUDIOFORMAT* format = asFormat(handle);
  if (!format) return 0;
  if (format->hmmio) {
    // RIFF chunks are padded to an even size; the pad waits for the end so
    // that every size written during the recording stays exact.
    if (format->wroteHeader && (format->dwAccum & 1) != 0) {
      const char pad = 0;
      if (mmioSeek(format->hmmio, kWavHeaderBytes + format->dwAccum, MMIO_SEEK_SET) >= 0 &&
          mmioWrite(format->hmmio, &pad, 1) == 1)
        updateWavSizes(format->hmmio, format->dwAccum, 1);
    }
    mmioClose(format->hmmio, 0);
  }
  free(format);
  return 0;
}

int32_t getFirstNativeData(void* handle, NATIVEDATA*) { return handle ? 0 : -1; }

int32_t getNextNativeData(void*, NATIVEDATA*) { return -1; }

int32_t writeFilterOutput(void* handle, const char* buffer, int32_t lBytes) {
  AUDIOFORMAT* out = asFormat(handle);
  if (!out || !out->hmmio || lBytes < 0 || (lBytes > 0 && !buffer)) return -1;
  if (lBytes == 0) return 0;
  if (!out->wroteHeader) {
    // No format was given: keep the bytes as they come.
    const int32_t written = mmioWrite(out->hmmio, buffer, lBytes);
    if (written > 0) {
      const uint32_t room = 0xFFFFFFFFu - out->dwAccum;
      out->dwAccum += static_cast<uint32_t>(written) < room ? static_cast<uint32_t>(written) : room;
    }
    return written == lBytes ? 0 : -1;
  }
  if (static_cast<uint32_t>(lBytes) > kMaxWavDataBytes - out->dwAccum) return -1;
  const int64_t end = kWavHeaderBytes + out->dwAccum;
  if (mmioSeek(out->hmmio, end, MMIO_SEEK_SET) != end) return -1;
  const int32_t written = mmioWrite(out->hmmio, buffer, lBytes);
  if (written > 0) {
    out->dwAccum += static_cast<uint32_t>(written);
    if (!updateWavSizes(out->hmmio, out->dwAccum, 0)) return -1;
  }
  return written == lBytes ? 0 : -1;
}

int32_t writeNativeData(void* handle, const NATIVEDATA* nd) {
  // Only the format of a WAV recording is written; other chunks are ignored.
  if (!nd || !isWaveFormatChunk(*nd)) return 0;
  AUDIOFORMAT* out = asFormat(handle);
  return out ? writeWavHeader(*out, *nd) : -1;
}

void* clone(void* active, const char* name) {
  if (!active) return nullptr;
  auto* copy = static_cast<AUDIOFORMAT*>(calloc(1, sizeof(AUDIOFORMAT)));
  if (!copy) return nullptr;
  memcpy(copy, active, sizeof(AUDIOFORMAT));
  // The copy is a reader, even when `active` is the recording being written.
  copy->wroteHeader = 0;
  copy->hmmio = name ? mmioOpen(name, nullptr, MMIO_READ) : 0;
  rew(copy);
  return copy;
}

char* debug(void* inst) {
  // One text per thread, so that it stays readable after the call.
  static thread_local char text[400];
  const AUDIOFORMAT* format = asFormat(inst);
  if (!format) {
    text[0] = '\0';
    return text;
  }
  snprintf(text, sizeof text,
           "  Sample rate: %ld\n  BitsPerSample: %u\n  Channels: %u\n  ChunkSize: %ld\n"
           "  Length: %ld\n  Accum: %lu\n  Pos: %ld",
           static_cast<long>(format->sampleRate), unsigned {format->bitsPerSample},
           unsigned {format->channels}, static_cast<long>(format->chunkSize),
           static_cast<long>(format->length), static_cast<unsigned long>(format->dwAccum),
           static_cast<long>(format->dataPos));
  return text;
}

int32_t create(void** inst, const char* name) {
  if (!inst || !name) return -1;
  auto* handle = static_cast<AUDIOFORMAT*>(calloc(1, sizeof(AUDIOFORMAT)));
  if (!handle) return -1;
  MMIOINFO info = {};
  handle->hmmio = mmioOpen(name, &info, MMIO_CREATE | MMIO_WRITE);
  // A file that cannot be created is reported, so that no recording goes
  // into a handle that writes nowhere.
  if (!handle->hmmio) {
    free(handle);
    return -1;
  }
  *inst = handle;
  return 0;
}

}  // extern "C"

// Each entry point has exactly the type the host binds it with.
static_assert(std::is_same_v<decltype(&queryAudioInfo), queryAudioInfo_t>);
static_assert(std::is_same_v<decltype(&understandsFileFormat), understandsFileFormat_t>);
static_assert(std::is_same_v<decltype(&openFilterInput), openFilterInput_t>);
static_assert(std::is_same_v<decltype(&readFilterInput), readFilterInput_t>);
static_assert(std::is_same_v<decltype(&rew), rew_t>);
static_assert(std::is_same_v<decltype(&seek), seek_t>);
static_assert(std::is_same_v<decltype(&closeFilterInput), closeFilterInput_t>);
static_assert(std::is_same_v<decltype(&getFirstNativeData), getFirstNativeData_t>);
static_assert(std::is_same_v<decltype(&getNextNativeData), getNextNativeData_t>);
static_assert(std::is_same_v<decltype(&writeFilterOutput), writeFilterOutput_t>);
static_assert(std::is_same_v<decltype(&writeNativeData), writeNativeData_t>);
static_assert(std::is_same_v<decltype(&clone), clone_t>);
static_assert(std::is_same_v<decltype(&debug), debug_t>);
static_assert(std::is_same_v<decltype(&create), create_t>);
