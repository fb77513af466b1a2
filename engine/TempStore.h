#pragma once

#include <cstdio>
#include <string>

class AudioFile;

// Temporary file names and the raw temporary sample store. Any thread;
// nothing here keeps state between calls except TempStore. Drive letters and
// free space are in DriveSpace.h, the program's debug log in
// platform/os/DebugLog.h.

// The first free temporary file name: "<folder>/<n>.tmp" with the folder
// from TMPDIR, else TMP, used unchanged (a trailing "/" gives "//"); with
// neither, the current directory and "/<n>.tmp". n counts from 1 and a
// name is free while nothing goes by it (a symbolic link, even a dangling
// one, takes it), so two calls with no file made in between give the same name. No length limit: a name too long for
// the system simply cannot be created, and the caller's create fails.
std::string tempFileName();

// Creates the first free temporary file: "<folder>/<n>.tmp" as above, made
// new and never through a symbolic link, so a name taken meanwhile, or a
// link at a free number (even one pointing nowhere), moves on to the next
// number. `name` receives the name made, or the one whose creation failed
// (the folder does not exist, say); false then. With `stream`, the file
// stays open for update there.
bool createTempFile(std::string& name, std::FILE** stream = nullptr);

// A raw file of 16-bit samples under the first free temporary name, created
// empty and opened for update (as createTempFile makes it); closed and deleted with the object. One
// process-wide instance holds that name for the whole run (processTempStore).
class TempStore {
 public:
  TempStore();
  // Virtual because the factory hands out TempStoreReadOnly objects through
  // this type, and their owner deletes them through it.
  virtual ~TempStore();
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  // Appends `count` 16-bit samples; how many were written, -1 without a file.
  virtual long write(const short* buffer, long count);
  // Reads `count` bytes; how many were read, -1 without a file.
  virtual long read(void* buffer, long count);

  // Copies the samples first..last (inclusive) of `file` through a clone of
  // its own into write, one chunk of the file's chunk size at a time. Only the
  // first call copies; later ones copy nothing. Samples copied, -1 without a
  // clone. Window thread (it takes a clone of `file`).
  long copyRange(AudioFile& file, unsigned long first, unsigned long last);

  const std::string& name() const { return name_; }
  bool isOpen() const { return file_ != nullptr; }
  char tag() const { return tag_; }

 private:
  std::FILE* file_ = nullptr;
  char tag_ = ' ';
  std::string name_;
  int marker_ = -1;
};

// A store whose write keeps nothing; it carries a label.
class TempStoreReadOnly : public TempStore {
 public:
  long write(const short* buffer, long count) override;

  const std::string& label() const { return label_; }
  void setLabel(const std::string& label) { label_ = label; }

 private:
  std::string label_;
};

// The process-wide store, made on first use and at the latest before main,
// destroyed when the program ends. Defined in TempStoreInstance.cpp, which
// is not part of the engine library but the object library
// engine_temp_store: only the program and the tests that want the file
// link it, so nothing else ever creates "<TMPDIR>/1.tmp".
TempStore& processTempStore();

// Kind 0: the process-wide store (not the caller's to delete); kind 1: a new
// TempStoreReadOnly that the caller deletes; any other kind: none. Defined
// beside processTempStore.
TempStore* createTempStore(int kind);

// A process-wide object of the store's services, without state, made on
// first use (beside the store in TempStore.cpp, so the engine library has it).
class TempStoreServices {};
TempStoreServices& tempStoreServices();
