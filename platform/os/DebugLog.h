#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

// The program's debug log: timestamped entries in "output.log" in the
// current directory, which the first entry of the process makes afresh. Any
// thread; entries are written one at a time. The layers that wrap a library
// (the loader, libsndfile, ALSA) write its reason for a failure here, beside
// the result code they return.
//
// A filter module carries its own copy of this code, so the process may hold
// several logs on one file: each appends, takes a lock on the file around an
// entry, and empties the file only when no other copy has it open.
class DebugLog {
 public:
  // Room for one entry: the time, two spaces, the text and the line break;
  // a longer text is cut to fit.
  static constexpr std::size_t kLineBufferSize = 504;

  ~DebugLog();
  // Writes the local time (asctime form, ending in a line break), two spaces,
  // the text and a line break, flushing after each part. -1 when nothing of
  // the time could be written, else 0.
  int log(const std::string& text);

 private:
  void open();

  std::mutex lock_;
  std::FILE* file_ = nullptr;
  bool opened_ = false;
};
DebugLog& debugLog();
