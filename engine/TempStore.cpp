#include "engine/TempStore.h"

#include "engine/AudioFile.h"
#include "platform/os/ErrorCodes.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::string tempFolderPrefix() {
  const char* folder = std::getenv("TMPDIR");
  if (!folder) folder = std::getenv("TMP");
  return (folder ? std::string(folder) : os::currentDirectory()) + "/";
}

}  // namespace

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

char driveLetter(int drive) {
  return drive >= 1 && drive <= 26 ? static_cast<char>('A' + drive - 1) : '\0';
}

double driveFreeBytes(const std::string& path) {
  const std::int64_t bytes = os::freeBytes(path);
  return bytes < 0 ? -1.0 : static_cast<double>(bytes);
}

TempStore::TempStore() { createTempFile(name_, &file_); }

TempStore::~TempStore() {
  if (!file_) return;
  std::fclose(file_);
  os::deleteFile(name_);
}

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
  if (marker_ != -1) return 0;
  marker_ = 0;
  HandlePlace place = file.clone();
  if (!place) return -1;
  // A filter without a preferred read size still gets reasonable chunks.
  const long chunk = file.chunkSize() > 0 ? file.chunkSize() : 16384;
  std::vector<short> buffer(static_cast<std::size_t>(chunk));
  long copied = 0;
  file.seek(place, first);
  for (unsigned long left = last >= first ? last - first + 1 : 0; left > 0;) {
    const long want = static_cast<long>(std::min<unsigned long>(left, static_cast<unsigned long>(chunk)));
    const long got = file.read(place, buffer.data(), want);
    if (got < 1) break;
    const long delivered = std::min(got, want);
    write(buffer.data(), delivered);
    copied += delivered;
    left -= static_cast<unsigned long>(delivered);
  }
  file.closeClone(place);
  return copied;
}

long TempStoreReadOnly::write(const short*, long) { return 0; }

TempStoreServices& tempStoreServices() {
  static TempStoreServices services;
  return services;
}

short readLittleEndian16(const unsigned char* bytes, bool flag) {
  if (!flag) return 0;
  return static_cast<short>(static_cast<unsigned short>(bytes[0] | (bytes[1] << 8)));
}

DebugLog::~DebugLog() {
  if (file_) std::fclose(file_);
}

int DebugLog::log(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!opened_) {
    opened_ = true;
    file_ = std::fopen("output.log", "w");
  }
  if (!file_) return -1;

  char time[26];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local) || !asctime_r(&local, time)) time[0] = '\0';
  const std::string stamp = time[0] ? time : "?\n";

  // The entry must fit the line buffer: cut the text, never overrun.
  const std::size_t room = lineBufferSize - 1 - stamp.size() - 2 - 1;
  const std::string body = text.substr(0, room);

  if (std::fputs(stamp.c_str(), file_) < 0) return -1;
  std::fflush(file_);
  for (const std::string& part : {std::string("  "), body, std::string("\n")}) {
    std::fputs(part.c_str(), file_);
    std::fflush(file_);
  }
  return 0;
}

DebugLog& debugLog() {
  static DebugLog log;
  return log;
}
