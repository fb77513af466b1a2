#pragma once

#include "filters/FilterInterface.h"
#include "platform/os/Module.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A handle place: a pointer-sized heap cell holding one filter handle. The
// AudioFile that hands a place out owns it and frees it at closeClone or
// close; the reader keeps only its address.
using HandlePlace = void**;

// One audio file opened for reading, or created for recording, through one
// filter module, with any number of independent readers (clones).
//
// Threads: open, close, createForWrite, clone and closeClone on the window
// thread; read, seek and rewind on whichever thread owns the place (one
// thread per place at a time); write on the record thread. Lookups of entry
// points that meet on two threads store the same value.
//
// Positions and counts of read and seek are samples (values of one channel,
// channels interleaved); length() is bytes of stored sample data.
class AudioFile {
 public:
  AudioFile();
  explicit AudioFile(os::ModuleHandle module);
  ~AudioFile();  // closes, then frees the native chunks
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;

  // The module for the next open or create; a different module empties the
  // entry-point cache, after closing any handle still open through the old one.
  void setModule(os::ModuleHandle module);
  os::ModuleHandle module() const { return module_; }

  // Opens `name` through the module: 0, or -1 when the filter lacks an entry
  // point or cannot open the file. The format fields are 0 until the filter
  // fills them, so after a failure channels() and bitsPerSample() are 0:
  // readers must not divide by them unchecked.
  int open(const std::string& name);
  // Closes every clone and the main handle: 0; -1 without a module; the
  // lookup's error code when the module has no closeFilterInput.
  int close();

  // A new reader positioned at the start, owned by this file until
  // closeClone or close; none when the module has no clone entry point. The
  // place may hold no handle (the filter refused); reads through it give -1.
  HandlePlace clone();
  // Closes a clone and frees its place; a place not handed out by this file
  // is left alone.
  void closeClone(HandlePlace place);

  // rew on the place's handle; -1 without a place, or the lookup's code.
  int rewind(HandlePlace place);
  // seek to sample `position` (the filter gets position × bits / 8 bytes);
  // -1 without a handle, or the lookup's code.
  int seek(HandlePlace place, unsigned long position);
  // Up to `count` samples into `buffer`: the filter's result, or -1 without
  // a handle or read entry point.
  int read(HandlePlace place, short* buffer, long count);

  // Creates the next free temporary file through the module for recording:
  // the filter's result (0 created), or -1 when it has no create.
  int createForWrite();
  // Appends `bytes` bytes to the created file: the filter's result, or the
  // lookup's code.
  int write(const char* buffer, long bytes);
  // Hands the filter a format-specific chunk for the created file (a
  // recording's "WAVE"/"fmt " record): the filter's result, or the lookup's
  // code when the filter has no writeNativeData.
  int writeNativeData(const NATIVEDATA& chunk);
  // Whether the module has writeNativeData at all (a filter without it takes
  // raw bytes only).
  bool hasNativeDataWriter() { return cached(nativeWriteEntry) != nullptr; }

  std::string fileName() const { return fileName_; }
  long sampleRate() const { return sampleRate_; }
  unsigned short bitsPerSample() const { return bitsPerSample_; }
  unsigned short channels() const { return channels_; }
  long chunkSize() const { return chunkSize_; }
  unsigned long length() const { return length_; }
  unsigned long sampleCount() const { return sampleCount_; }
  AUDIOINFO audioInfo() const { return audioInfo_; }

  // Module 0, entry points forgotten, chunk size, length and sample count 0,
  // no main handle. For the constructors: it frees nothing.
  void clear();

  // Offered beside the operations above; nothing in the program uses them yet.
  long fileSize() const { return fileSize_; }
  void setChunkSize(long chunkSize) { chunkSize_ = static_cast<std::int32_t>(chunkSize); }
  int deleteFile() const;  // 0, or the system's error code
  // The filter's description of the place's handle.
  std::string debugText(HandlePlace place);
  int flush() { return 0; }
  int commit() { return 0; }
  int lock() { return 0; }
  int unlock() { return 0; }
  int truncate() { return -1; }
  static void* chunkData(const NATIVEDATA* chunk) { return chunk ? chunk->hData : nullptr; }

  // Result of the latest entry-point lookup (0 found).
  unsigned long lastError() const { return lastError_.load(std::memory_order_relaxed); }
  // Native chunks delivered at the opens so far, oldest first.
  std::size_t nativeDataCount() const { return nativeData_.size(); }
  const NATIVEDATA& nativeData(std::size_t index) const { return *nativeData_[index]; }
  bool hasMainHandle() const { return mainHandle_ != nullptr; }
  std::size_t cloneCount() const { return clones_.size(); }

 private:
  enum Entry { readEntry, rewEntry, seekEntry, closeEntry, cloneEntry, debugEntry, writeEntry, createEntry,
               nativeWriteEntry, entryCount };

  void* lookup(const char* name);   // not kept
  void* cached(Entry entry);        // looked up when first needed, kept until the module changes
  void forgetEntryPoints();
  void newMainPlace();

  std::int32_t sampleRate_ = 0;
  long fileSize_ = 0;
  std::uint16_t bitsPerSample_ = 0;
  std::uint16_t channels_ = 0;
  std::int32_t chunkSize_ = 0;
  std::uint32_t length_ = 0;
  unsigned long sampleCount_ = 0;
  HandlePlace mainHandle_ = nullptr;
  AUDIOINFO audioInfo_{};
  std::string fileName_;
  os::ModuleHandle module_ = nullptr;
  std::atomic<unsigned long> lastError_{0};
  std::atomic<void*> entries_[entryCount] = {};
  std::vector<std::unique_ptr<NATIVEDATA>> nativeData_;
  std::vector<HandlePlace> clones_;
};

// The sample count of `length` bytes of `bitsPerSample`-bit data, as
// single-precision arithmetic gives it: the length keeps its 24 most
// significant bits, times the factor 8 / bits, truncated. 0 for 0 bits.
unsigned long audioSampleCount(std::uint32_t length, std::uint16_t bitsPerSample);
