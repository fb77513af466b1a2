#include "engine/AudioFile.h"

#include "engine/TempStore.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

const char* const kEntryNames[] = {"readFilterInput", "rew",   "seek",              "closeFilterInput",
                                  "clone",           "debug", "writeFilterOutput", "create",
                                  "writeNativeData"};

void* handleIn(HandlePlace place) { return place ? *place : nullptr; }

// The text after the last "." (the whole name without one), at most 4 characters.
std::string extensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name : name.substr(dot + 1)).substr(0, 4);
}

}  // namespace

unsigned long audioSampleCount(std::uint32_t length, std::uint16_t bitsPerSample) {
  if (bitsPerSample == 0) return 0;
  // Conversion to float rounds to nearest; the count truncates instead, so
  // drop the bits below the 24 that a float keeps before converting.
  const int width = std::bit_width(length);
  const std::uint32_t kept = width > 24 ? length >> (width - 24) << (width - 24) : length;
  const float factor = 8.0f / static_cast<float>(bitsPerSample);
  const float product = static_cast<float>(kept) * factor;
  return static_cast<unsigned long>(product);
}

AudioFile::AudioFile() { clear(); }

AudioFile::AudioFile(os::ModuleHandle module) {
  clear();
  module_ = module;
}

AudioFile::~AudioFile() {
  close();
  // Places that close could not end (no closeFilterInput) still go.
  for (HandlePlace place : clones_) delete place;
  clones_.clear();
  delete mainHandle_;
  nativeData_.clear();
}

void AudioFile::clear() {
  module_ = nullptr;
  forgetEntryPoints();
  chunkSize_ = 0;
  length_ = 0;
  sampleCount_ = 0;
  mainHandle_ = nullptr;
}

void AudioFile::forgetEntryPoints() {
  for (std::atomic<void*>& entry : entries_) entry.store(nullptr, std::memory_order_relaxed);
}

void AudioFile::setModule(os::ModuleHandle module) {
  if (module == module_) return;
  // Handles still open belong to the old module; only it may close them.
  if (mainHandle_ || !clones_.empty()) close();
  module_ = module;
  forgetEntryPoints();
}

void* AudioFile::lookup(const char* name) {
  void* address = nullptr;
  lastError_.store(static_cast<unsigned long>(os::queryProcAddr(module_, name, &address)),
                   std::memory_order_relaxed);
  return address;
}

void* AudioFile::cached(Entry entry) {
  void* address = entries_[entry].load(std::memory_order_acquire);
  if (address) return address;
  address = lookup(kEntryNames[entry]);
  if (address) entries_[entry].store(address, std::memory_order_release);
  return address;
}

void AudioFile::newMainPlace() {
  // The caller closes before opening or creating; a handle still open here
  // would otherwise be lost with its file.
  if (mainHandle_) {
    if (*mainHandle_)
      if (auto closeInput = reinterpret_cast<closeFilterInput_t>(cached(closeEntry))) closeInput(*mainHandle_);
    delete mainHandle_;
  }
  mainHandle_ = new void*(nullptr);
}

int AudioFile::open(const std::string& name) {
  fileName_ = name;
  const std::int64_t size = os::fileSize(name);
  fileSize_ = size < 0 ? 0 : static_cast<long>(size);
  // A file the filter cannot describe must not keep the previous file's
  // format, nor leave anything for a reader to divide by.
  sampleRate_ = 0;
  bitsPerSample_ = 0;
  channels_ = 0;
  chunkSize_ = 0;
  length_ = 0;
  sampleCount_ = 0;
  entries_[readEntry].store(nullptr, std::memory_order_relaxed);

  auto openInput = reinterpret_cast<openFilterInput_t>(lookup("openFilterInput"));
  if (!openInput) return -1;
  newMainPlace();
  *mainHandle_ = openInput(name.c_str(), &sampleRate_, &bitsPerSample_, &channels_, &chunkSize_, &length_);
  if (!*mainHandle_) return -1;
  sampleCount_ = audioSampleCount(length_, bitsPerSample_);

  auto query = reinterpret_cast<queryAudioInfo_t>(lookup("queryAudioInfo"));
  if (!query) return -1;
  std::memset(audioInfo_.szExt, 0, sizeof audioInfo_.szExt);
  const std::string extension = extensionOf(name);
  std::memcpy(audioInfo_.szExt, extension.data(), extension.size());
  std::int32_t one = 1;
  query(&audioInfo_, &one);

  if (audioInfo_.dwFlags & FILTER_FLAG_NATIVE_DATA & 0xff) {
    auto first = reinterpret_cast<getFirstNativeData_t>(lookup("getFirstNativeData"));
    if (!first) return -1;
    auto chunk = std::make_unique<NATIVEDATA>();
    if (first(*mainHandle_, chunk.get()) == 0) {
      nativeData_.push_back(std::move(chunk));
      if (auto next = reinterpret_cast<getNextNativeData_t>(lookup("getNextNativeData"))) {
        for (;;) {
          chunk = std::make_unique<NATIVEDATA>();
          if (next(*mainHandle_, chunk.get()) != 0) break;
          nativeData_.push_back(std::move(chunk));
        }
      }
    }
  }

  void* read = lookup(kEntryNames[readEntry]);
  entries_[readEntry].store(read, std::memory_order_release);
  return read ? 0 : -1;
}

int AudioFile::close() {
  if (!module_) return -1;
  auto closeInput = reinterpret_cast<closeFilterInput_t>(cached(closeEntry));
  if (!closeInput) return static_cast<int>(lastError());
  for (HandlePlace place : clones_) {
    closeInput(*place);
    delete place;
  }
  clones_.clear();
  if (mainHandle_) {
    closeInput(*mainHandle_);
    delete mainHandle_;
    mainHandle_ = nullptr;
  }
  return 0;
}

HandlePlace AudioFile::clone() {
  auto cloneInput = reinterpret_cast<clone_t>(cached(cloneEntry));
  if (!cloneInput) return nullptr;
  const std::string name = fileName_;
  HandlePlace place = new void*(cloneInput(handleIn(mainHandle_), name.c_str()));
  clones_.push_back(place);
  return place;
}

void AudioFile::closeClone(HandlePlace place) {
  auto found = std::find(clones_.begin(), clones_.end(), place);
  if (found == clones_.end()) return;
  if (auto closeInput = reinterpret_cast<closeFilterInput_t>(cached(closeEntry))) closeInput(*place);
  clones_.erase(found);
  delete place;
}

int AudioFile::rewind(HandlePlace place) {
  if (!place) return -1;
  auto rew = reinterpret_cast<rew_t>(cached(rewEntry));
  if (!rew) return static_cast<int>(lastError());
  return rew(*place);
}

int AudioFile::seek(HandlePlace place, unsigned long position) {
  if (!handleIn(place)) return -1;
  auto seekInput = reinterpret_cast<seek_t>(cached(seekEntry));
  if (!seekInput) return static_cast<int>(lastError());
  const std::uint64_t offset = static_cast<std::uint64_t>(position) * bitsPerSample_ / 8;
  return seekInput(*place, static_cast<std::uint32_t>(offset));
}

int AudioFile::read(HandlePlace place, short* buffer, long count) {
  auto readInput = reinterpret_cast<readFilterInput_t>(entries_[readEntry].load(std::memory_order_acquire));
  if (!handleIn(place) || !readInput) return -1;
  return readInput(*place, buffer, static_cast<std::int32_t>(count));
}

// The engine makes the temporary file itself, new and never through a
// link, before the filter opens it: a filter's create may follow a link
// or write over a file, which is right for a target the user chose but
// not for a name in a shared temporary folder.
int AudioFile::createForWrite() {
  const bool made = createTempFile(fileName_);
  newMainPlace();
  if (!made) return -1;
  auto create = reinterpret_cast<create_t>(cached(createEntry));
  const int result = create ? create(mainHandle_, fileName_.c_str()) : -1;
  if (result != 0) os::deleteFile(fileName_);
  return result;
}

int AudioFile::write(const char* buffer, long bytes) {
  auto writeOutput = reinterpret_cast<writeFilterOutput_t>(cached(writeEntry));
  if (!writeOutput) return static_cast<int>(lastError());
  return writeOutput(handleIn(mainHandle_), buffer, static_cast<std::int32_t>(bytes));
}

int AudioFile::writeNativeData(const NATIVEDATA& chunk) {
  auto writeNative = reinterpret_cast<writeNativeData_t>(cached(nativeWriteEntry));
  if (!writeNative) return static_cast<int>(lastError());
  return writeNative(handleIn(mainHandle_), &chunk);
}

int AudioFile::deleteFile() const { return os::deleteFile(fileName_); }

std::string AudioFile::debugText(HandlePlace place) {
  auto debug = reinterpret_cast<debug_t>(cached(debugEntry));
  if (!debug) return "Cannot debug this filter\n";
  const char* text = debug(handleIn(place));
  return text ? text : "";
}
