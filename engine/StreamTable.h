#pragma once

#include "engine/AudioFile.h"
#include "engine/AudioSource.h"
#include "engine/ConverterMethod.h"
#include "engine/TransportCode.h"
#include "platform/os/Module.h"

#include <string>

// The process-wide table of open files and playback sources: 32 file slots
// and 32 source slots, each with a free flag. A file slot's index names an
// open file everywhere in the program.
//
// Threads: the window thread calls every operation; the engine's threads
// only read the source array and use the sources through it. Made on first
// use; the workspace deletes it, which closes and deletes every file. The
// sources outlive the table, since the engine may still hold their array.
class StreamTable {
 public:
  static constexpr int kSlots = 32;

  static StreamTable* instance();
  ~StreamTable();
  StreamTable(const StreamTable&) = delete;
  StreamTable& operator=(const StreamTable&) = delete;

  // Opens `name` through `module` into the first free file slot (the open's
  // own result is not looked at) and binds a source to it when withSource
  // is not 0: the slot, or -1 when every slot is in use.
  int openFile(const std::string& name, os::ModuleHandle module, int withSource);
  // Takes the first free file slot without opening anything (a recording
  // target): its file, or none.
  AudioFile* takeFreeFile();
  int indexOf(const AudioFile* file) const;
  // The file object of a slot, in use or not; none outside 0-31.
  AudioFile* fileAt(int slot) const;
  AudioSource* const* sources() const { return sources_; }
  AudioFile* const* files() const { return files_; }

  // The first source bound to `file`, or none.
  AudioSource* sourceFor(const AudioFile* file) const;
  int hasSourceFor(const AudioFile* file) const { return sourceFor(file) != nullptr; }
  // Binds the first free source to `file` with the resampling settings read
  // from the profile now: the source, or none when no slot is free or the
  // file cannot be bound (no rate or channels; the slot stays free).
  AudioSource* allocSource(AudioFile* file);
  // A transport code on the source of `file`, bound first when there is
  // none: 0, or -1 when no source could be had. A file that cannot be
  // bound is one that ends at once: its codes do nothing and give 0.
  int control(TransportCode code, AudioFile* file);
  // Stop, play, pause, rewind, fast forward (nothing) and loop toggle: 0;
  // any other code changes nothing and gives -1.
  int sourceControl(TransportCode code, AudioSource* source);
  // Resets the source bound to `file` and frees its slot: 0, or -1 when
  // none is bound.
  int releaseSourceFor(const AudioFile* file);
  // Releases the slot's sources, closes its file and frees the slot; the
  // object is kept for the next open. -1 for a slot outside 0-31.
  int releaseFile(int slot);

  // "Filter" and "FilterInterp" of "AudioSettings" in the shared profile.
  void readResamplerSettings();
  const ConverterMethod& converterMethod() const { return method_; }

  // Offered beside the operations above; nothing in the program uses them yet.
  AudioSource* sourceAt(int slot) const;
  // The file of a source when that file is in the table, else none.
  AudioFile* fileOf(const AudioSource* source) const;
  void controlAll(TransportCode code);  // the code on every bound source
  int isBound(const AudioSource* source) const;
  int releaseSourceAt(int slot);  // the source bound to the slot's file
  // Binds the first free source slot to the file slot of the same number.
  AudioSource* allocSourceForSameSlot();

 private:
  StreamTable();
  int takeFreeFileSlot();
  AudioSource* bindSlot(int sourceSlot, AudioFile* file);

  // On the heap and never freed: the engine's threads read this array
  // without the table, and may still be in it when the table goes.
  AudioSource** sources_;
  AudioFile* files_[kSlots];
  int fileFree_[kSlots];
  int sourceFree_[kSlots];

  ConverterMethod method_;
};
