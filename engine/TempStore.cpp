/*
 * Keeps samples in a numbered scratch file tied to the life of its store. The constructor creates
 * the file, write and read move data through its one stream, and the destructor closes and deletes
 * it. copyRange fills the store from an audio file in chunks.
 */
#include "engine/TempStore.h"

#include "engine/AudioFile.h"
#include "platform/os/ErrorCodes.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::string tempFolderPrefix() {
  const char* folder = std::getenv("TMPDIR");
  if (!folder) folder = std::getenv("TMP");
  return (folder ? std::string(folder) : os::currentDirectory()) + "/";
}

}  // namespace

// Only looks for a free name; createTempFile also claims it.
std::string tempFileName() {
  const std::string prefix = tempFolderPrefix();
  for (unsigned long n = 1;; ++n) {
    std::string name = prefix + std::to_string(n) + ".tmp";
    if (!os::nameTaken(name)) return name;
  }
}

bool createTempFile(std::string& name, std::FILE** stream) {
  const std::string prefix = tempFolderPrefix();
  for (unsigned long n = 1;; ++n) {
    name = prefix + std::to_string(n) + ".tmp";
    if (os::nameTaken(name)) continue;
    const int result = os::createNewFile(name, stream);
    // Taken between the look and the create: the next number.
    if (result == os::ErrorFileExists) continue;
    return result == os::NoError;
  }
}

TempStore::TempStore() { createTempFile(name_, &file_); }

TempStore::~TempStore() {
  if (!file_) return;
  std::fclose(file_);
  os::deleteFile(name_);
}

// Counts samples here but bytes in read: with 2-byte shorts, 100 samples written are 200 bytes to
// read back.
long TempStore::write(const short* buffer, long count) {
  if (!file_) return -1;
  if (count <= 0) return 0;
  return static_cast<long>(std::fwrite(buffer, sizeof(short), static_cast<std::size_t>(count), file_));
}

long TempStore::read(void* buffer, long count) {
  if (!file_) return -1;
  if (count <= 0) return 0;
  return static_cast<long>(std::fread(buffer, 1, static_cast<std::size_t>(count), file_));
}

long TempStore::copyRange(AudioFile& file, unsigned long first, unsigned long last) {
  // marker_ leaves -1 before the clone is tried, so a later call that finds it changed gives 0,
  // even after a failure.
  if (marker_ != -1) return 0;
  marker_ = 0;
  HandlePlace place = file.clone();
  if (!place) return -1;
  // A filter without a preferred read size still gets reasonable chunks.
  const long chunk = file.chunkSize() > 0 ? file.chunkSize() : 16384;
  std::vector<short> buffer(static_cast<std::size_t>(chunk));
  long copied = 0;
  file.seek(place, first);
  // Both ends are included: first 10 and last 19 give 10, and last below first gives 0. With
  // chunks of 16384, 40000 samples go as 16384, 16384 and 7232.
  for (unsigned long left = last >= first ? last - first + 1 : 0; left > 0;) {
    const long want = static_cast<long>(std::min<unsigned long>(left, static_cast<unsigned long>(chunk)));
    const long got = file.read(place, buffer.data(), want);
    if (got < 1) break;
    // Clipped so that an oversized count cannot run past the buffer or wrap the unsigned left.
    const long delivered = std::min(got, want);
    write(buffer.data(), delivered);
    copied += delivered;
    left -= static_cast<unsigned long>(delivered);
  }
  file.closeClone(place);
  return copied;
}

// Drops the samples and reports none written.
long TempStoreReadOnly::write(const short*, long) { return 0; }

TempStoreServices& tempStoreServices() {
  static TempStoreServices services;
  return services;
}
