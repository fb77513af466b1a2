#pragma once

// File services: lists the audio formats this machine reads, identifies files
// by their content, and reads any of them as plain PCM, on libsndfile.
//
// Every readable file is presented as stored PCM that a simple reader
// understands: 8-bit files as unsigned 8-bit samples, everything else
// (16, 24, 32 bits, float, compressed) as signed 16-bit little-endian. Lengths
// and read/seek offsets on a read handle count bytes of that presented form.
// A write handle is a raw file: bytes go out as they come.
//
// Handles are small integers (0 = none), so they fit the 32-bit fields that
// callers keep them in. Any thread may call; calls on different handles run
// in parallel, calls on one handle must not overlap. Only <stdint.h> is
// included so that plain-C style code can use this header freely.

#include <stdint.h>

typedef uint32_t HMMIO;

enum : uint32_t {
  MMIO_SUCCESS = 0,
  MMIOERR_INVALID_HANDLE = 1,
  MMIOERR_INVALID_PARAMETER = 2,
  MMIOERR_CANNOT_OPEN = 3,        // the file system refused the file
  MMIOERR_UNKNOWN_FILE_TYPE = 4,  // not audio, or audio with absurd values
  MMIOERR_READ_FAILED = 5,
  MMIOERR_WRITE_FAILED = 6,
  MMIOERR_SEEK_FAILED = 7,
  MMIOERR_OUT_OF_MEMORY = 8,
};

// mmioOpen flags.
enum : uint32_t {
  MMIO_WRITE = 0x1,
  MMIO_READ = 0x4,
  MMIO_CREATE = 0x8,
};

// mmioSeek origins.
enum : int32_t {
  MMIO_SEEK_SET = 0,
  MMIO_SEEK_CUR = 1,
  MMIO_SEEK_END = 2,
};

enum : uint32_t {
  MMIO_MEDIATYPE_AUDIO = 2,
  MMIO_STORAGE_FILE = 1,  // the only storage system: plain files
};

// Presented sample data never exceeds this many bytes, so that offsets fit
// the signed 32-bit positions of the callers.
inline constexpr int64_t kMmioMaxPresentedBytes = INT32_MAX;
// Values beyond these are taken as a damaged header, not as audio.
inline constexpr int kMmioMaxChannels = 256;
inline constexpr int kMmioMaxSampleRate = 768000;

// One installed format. Zero fields of a template match anything.
struct MMFORMATINFO {
  uint32_t ulStructLen;          // 40
  uint32_t ulFormatId;           // the library's major format code
  uint32_t ulMediaType;          // MMIO_MEDIATYPE_AUDIO
  uint32_t ulFlags;              // reserved, 0
  char szDefaultFormatExt[8];    // without the dot, lower case
  uint32_t ulNameLength;         // length of the readable name
  uint32_t aulReserved[3];
};
static_assert(sizeof(MMFORMATINFO) == 40);

// Per-call options and results; callers zero-fill it.
struct MMIOINFO {
  uint32_t ulFlags;              // mmioOpen: the flags the handle was opened with
  uint32_t ulErrorRet;           // why the last call failed, MMIOERR_*
  uint32_t ulFormatId;           // mmioIdentifyFile: the stored format found
  uint32_t aulReserved[17];
};
static_assert(sizeof(MMIOINFO) == 80);

// The presented form of an open file.
struct MMAUDIOHEADER {
  uint32_t ulHeaderLength;       // 40
  uint32_t ulMediaType;          // MMIO_MEDIATYPE_AUDIO
  uint32_t ulFormatId;           // stored format: major format | encoding
  uint32_t ulSamplesPerSec;
  uint16_t usChannels;
  uint16_t usBitsPerSample;      // 8 or 16, as presented
  uint32_t ulAudioLengthInBytes; // presented sample data
  uint32_t ulAvgBytesPerSec;
  uint16_t usBlockAlign;         // bytes per presented frame
  uint16_t usReserved;
  uint32_t aulReserved[2];
};
static_assert(sizeof(MMAUDIOHEADER) == 40);

// Number of installed formats matching `pTemplate` (NULL matches all).
uint32_t mmioQueryFormatCount(const MMFORMATINFO* pTemplate, int32_t* plNumFormats,
                              uint32_t ulReserved, uint32_t ulFlags);
// Fills up to lNumFormatsToGet records of the formats matching `pTemplate`.
uint32_t mmioGetFormats(const MMFORMATINFO* pTemplate, int32_t lNumFormatsToGet,
                        MMFORMATINFO* pFormatInfoList, int32_t* plNumFormatsRead,
                        uint32_t ulReserved, uint32_t ulFlags);
// The readable name of a format, zero-terminated and cut to the buffer.
uint32_t mmioGetFormatName(const MMFORMATINFO* pFormatInfo, char* pszFormatName,
                           int32_t lBufferSize, int32_t* plBytesRead,
                           uint32_t ulReserved, uint32_t ulFlags);
// Looks at the file's content (never its name) and fills `pFormatInfo` with
// the format it is stored in. Fails, leaving `pFormatInfo` as it was, for
// anything that would not open for reading.
uint32_t mmioIdentifyFile(const char* pszFileName, MMIOINFO* pmmioinfo,
                          MMFORMATINFO* pFormatInfo, uint32_t* pfccStorageSystem,
                          uint32_t ulReserved, uint32_t ulFlags);

// MMIO_READ opens an audio file; MMIO_WRITE opens a raw file for writing,
// created (and emptied) with MMIO_CREATE. 0 on failure, with the reason in
// pmmioinfo->ulErrorRet when given.
HMMIO mmioOpen(const char* pszFileName, MMIOINFO* pmmioinfo, uint32_t ulOpenFlags);
uint32_t mmioGetHeader(HMMIO hmmio, void* pHeader, int32_t lHeaderLength,
                       int32_t* plBytesRead, uint32_t ulReserved, uint32_t ulFlags);
// Read handles: presented bytes from the current position; the bytes read,
// 0 at the end of the data, -1 on error.
int32_t mmioRead(HMMIO hmmio, char* pchBuffer, int32_t cBytes);
// Write handles: the bytes written (all of them unless the disk is full), or -1.
int32_t mmioWrite(HMMIO hmmio, const char* pchBuffer, int32_t cBytes);
// Read handles land on the start of the frame holding the offset (beyond the
// end: at the end); write handles seek anywhere. The new position, or -1.
int64_t mmioSeek(HMMIO hmmio, int64_t lOffset, int32_t lOrigin);
uint32_t mmioClose(HMMIO hmmio, uint32_t usFlags);
