/*
 * Implements the mmio calls over stream objects. The format queries filter the installed list
 * through a template, while mmioOpen makes a SoundReader or RawWriter and returns its table slot
 * as a handle. Header, read, write and seek calls look the stream up by that handle and pass the
 * request on. The table's mutex covers only the lookup, so file work in one stream does not hold
 * up calls on another.
 */
#include "platform/mmio/Mmio.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <strings.h>

#include "platform/mmio/Formats.h"
#include "platform/mmio/RawWriter.h"
#include "platform/mmio/SoundReader.h"

namespace {

// Handle n is slot n - 1. Streams are shared so that a call in progress
// keeps its stream even if another thread closes the handle meanwhile.
class HandleTable {
public:
  HMMIO add(std::shared_ptr<mmio::MmioStream> stream) {
    std::lock_guard lock(mutex_);
    // The lowest empty slot is reused, so a closed handle's number can return for another stream:
    // with 1 and 2 open, closing 1 makes the next open return 1 again.
    auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    if (free == slots_.end()) free = slots_.insert(slots_.end(), nullptr);
    *free = std::move(stream);
    // Counting from 1 keeps 0 free as mmioOpen's failure result.
    return static_cast<HMMIO>(free - slots_.begin()) + 1;
  }
  std::shared_ptr<mmio::MmioStream> find(HMMIO handle) {
    std::lock_guard lock(mutex_);
    // With two slots, handles 0 and 3 stop here; a closed handle 2 passes but finds an empty slot,
    // so callers get a null pointer either way.
    if (handle == 0 || handle > slots_.size()) return nullptr;
    return slots_[handle - 1];
  }
  std::shared_ptr<mmio::MmioStream> remove(HMMIO handle) {
    std::lock_guard lock(mutex_);
    if (handle == 0 || handle > slots_.size()) return nullptr;
    // The slot is emptied, not erased, because erasing would shift the later streams to other
    // handles. The stream goes to the caller, so its destructor runs after the mutex is released.
    return std::exchange(slots_[handle - 1], nullptr);
  }

private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<mmio::MmioStream>> slots_;
};

HandleTable& handles() {
  static HandleTable table;
  return table;
}

// A null template, a zero id or media type and an empty extension each match anything; the fields
// that are set must all agree.
bool matches(const MMFORMATINFO* pattern, const mmio::InstalledFormat& format) {
  if (!pattern) return true;
  if (pattern->ulFormatId != 0 && pattern->ulFormatId != format.id) return false;
  if (pattern->ulMediaType != 0 && pattern->ulMediaType != MMIO_MEDIATYPE_AUDIO) return false;
  // The length is bounded by the array, so an extension that fills it needs no terminator. Lengths
  // must be equal and case is ignored: "AIF" matches "aif" but not "aiff".
  const size_t extLength = strnlen(pattern->szDefaultFormatExt, sizeof pattern->szDefaultFormatExt);
  return extLength == 0 ||
         (extLength == format.extension.size() &&
          strncasecmp(pattern->szDefaultFormatExt, format.extension.c_str(), extLength) == 0);
}

void describe(const mmio::InstalledFormat& format, MMFORMATINFO& info) {
  info = MMFORMATINFO {};
  info.ulStructLen = sizeof(MMFORMATINFO);
  info.ulFormatId = format.id;
  info.ulMediaType = MMIO_MEDIATYPE_AUDIO;
  // One byte stays back for the terminator, which the zeroing above has already written; a longer
  // extension is cut.
  const size_t n = std::min(format.extension.size(), sizeof info.szDefaultFormatExt - 1);
  std::memcpy(info.szDefaultFormatExt, format.extension.data(), n);
  // Excludes the terminator, so a buffer for mmioGetFormatName needs one byte more to take the
  // whole name.
  info.ulNameLength = static_cast<uint32_t>(format.name.size());
}

void setError(MMIOINFO* info, uint32_t error) {
  if (info) info->ulErrorRet = error;
}

}  // namespace

// Uses the same list and test as mmioGetFormats, so the count is the array length that holds the
// full listing for that template.
uint32_t mmioQueryFormatCount(const MMFORMATINFO* pTemplate, int32_t* plNumFormats, uint32_t,
                              uint32_t) {
  if (!plNumFormats) return MMIOERR_INVALID_PARAMETER;
  const auto& formats = mmio::installedFormats();
  *plNumFormats = static_cast<int32_t>(std::count_if(
      formats.begin(), formats.end(), [&](const auto& f) { return matches(pTemplate, f); }));
  return MMIO_SUCCESS;
}

uint32_t mmioGetFormats(const MMFORMATINFO* pTemplate, int32_t lNumFormatsToGet,
                        MMFORMATINFO* pFormatInfoList, int32_t* plNumFormatsRead, uint32_t,
                        uint32_t) {
  if (!plNumFormatsRead || lNumFormatsToGet < 0 || (lNumFormatsToGet > 0 && !pFormatInfoList))
    return MMIOERR_INVALID_PARAMETER;
  int32_t read = 0;
  for (const auto& format : mmio::installedFormats()) {
    // Checked before writing, so a request for 0 formats never touches the list pointer, which may
    // then be null.
    if (read == lNumFormatsToGet) break;
    if (matches(pTemplate, format)) describe(format, pFormatInfoList[read++]);
  }
  *plNumFormatsRead = read;
  return MMIO_SUCCESS;
}

uint32_t mmioGetFormatName(const MMFORMATINFO* pFormatInfo, char* pszFormatName,
                           int32_t lBufferSize, int32_t* plBytesRead, uint32_t, uint32_t) {
  if (!pFormatInfo || !pszFormatName || lBufferSize < 1) return MMIOERR_INVALID_PARAMETER;
  const mmio::InstalledFormat* format = mmio::findFormat(pFormatInfo->ulFormatId);
  if (!format) return MMIOERR_INVALID_PARAMETER;
  // A long name is cut to fit: a buffer of 5 receives 4 characters and the terminator, and the
  // reported count is 4.
  const size_t n = std::min(format->name.size(), static_cast<size_t>(lBufferSize - 1));
  std::memcpy(pszFormatName, format->name.data(), n);
  pszFormatName[n] = '\0';
  if (plBytesRead) *plBytesRead = static_cast<int32_t>(n);
  return MMIO_SUCCESS;
}

uint32_t mmioIdentifyFile(const char* pszFileName, MMIOINFO* pmmioinfo, MMFORMATINFO* pFormatInfo,
                          uint32_t* pfccStorageSystem, uint32_t, uint32_t) {
  if (!pszFileName || !pFormatInfo) {
    setError(pmmioinfo, MMIOERR_INVALID_PARAMETER);
    return MMIOERR_INVALID_PARAMETER;
  }
  uint32_t error = MMIO_SUCCESS;
  const auto reader = mmio::SoundReader::open(pszFileName, &error);
  const mmio::InstalledFormat* format = reader ? mmio::findFormat(reader->formatId()) : nullptr;
  if (!format) {
    // The reader can open a file whose format findFormat does not know; error still says success
    // then and must be replaced.
    if (error == MMIO_SUCCESS) error = MMIOERR_UNKNOWN_FILE_TYPE;
    setError(pmmioinfo, error);
    return error;
  }
  describe(*format, *pFormatInfo);
  if (pmmioinfo) pmmioinfo->ulFormatId = reader->formatId();
  if (pfccStorageSystem) *pfccStorageSystem = MMIO_STORAGE_FILE;
  return MMIO_SUCCESS;
}

HMMIO mmioOpen(const char* pszFileName, MMIOINFO* pmmioinfo, uint32_t ulOpenFlags) {
  if (!pszFileName) {
    setError(pmmioinfo, MMIOERR_INVALID_PARAMETER);
    return 0;
  }
  // Stays in place when the flags fit neither branch below, so such a call reports an invalid
  // parameter.
  uint32_t error = MMIOERR_INVALID_PARAMETER;
  std::shared_ptr<mmio::MmioStream> stream;
  if (ulOpenFlags == MMIO_READ) {
    auto reader = mmio::SoundReader::open(pszFileName, &error);
    if (reader) reader->settleLength();
    stream = std::move(reader);
  } else if ((ulOpenFlags & ~MMIO_CREATE) == MMIO_WRITE) {
    stream = mmio::RawWriter::open(pszFileName, (ulOpenFlags & MMIO_CREATE) != 0, &error);
  }
  if (!stream) {
    setError(pmmioinfo, error);
    return 0;
  }
  if (pmmioinfo) pmmioinfo->ulFlags = ulOpenFlags;
  return handles().add(std::move(stream));
}

uint32_t mmioGetHeader(HMMIO hmmio, void* pHeader, int32_t lHeaderLength, int32_t* plBytesRead,
                       uint32_t, uint32_t) {
  const auto stream = handles().find(hmmio);
  if (!stream) return MMIOERR_INVALID_HANDLE;
  MMAUDIOHEADER header;
  // The header is built in a local and copied only on success, so a failed call leaves the
  // caller's buffer untouched, and that buffer needs no particular alignment.
  if (!pHeader || lHeaderLength < static_cast<int32_t>(sizeof header) || !stream->header(header))
    return MMIOERR_INVALID_PARAMETER;
  std::memcpy(pHeader, &header, sizeof header);
  if (plBytesRead) *plBytesRead = sizeof header;
  return MMIO_SUCCESS;
}

int32_t mmioRead(HMMIO hmmio, char* pchBuffer, int32_t cBytes) {
  const auto stream = handles().find(hmmio);
  return stream ? stream->read(pchBuffer, cBytes) : -1;
}

int32_t mmioWrite(HMMIO hmmio, const char* pchBuffer, int32_t cBytes) {
  const auto stream = handles().find(hmmio);
  return stream ? stream->write(pchBuffer, cBytes) : -1;
}

int64_t mmioSeek(HMMIO hmmio, int64_t lOffset, int32_t lOrigin) {
  const auto stream = handles().find(hmmio);
  return stream ? stream->seek(lOffset, lOrigin) : -1;
}

uint32_t mmioClose(HMMIO hmmio, uint32_t) {
  // Dropping the returned pointer destroys the stream here, or when a call still using it on
  // another thread ends. A second close finds the slot empty and reports an invalid handle, unless
  // a new stream has taken the number.
  return handles().remove(hmmio) ? MMIO_SUCCESS : MMIOERR_INVALID_HANDLE;
}
