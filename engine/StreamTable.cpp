/*
 * Hands out file and source slots by lowest free number and routes transport codes to the source
 * bound to a file. The two slot numberings are independent: a file is tied to its source by the
 * pointer the source holds, so lookups scan the array. Opening or controlling a file can bind a
 * source, which re-reads the resampling settings first. Release runs the other way, sources before
 * the file they read.
 */
#include "engine/StreamTable.h"

#include "engine/AudioSettingsKeys.h"
#include "engine/SharedProfile.h"
#include "platform/base/IProfile.h"

#include <atomic>
#include <vector>

namespace {

std::atomic<StreamTable*> theTable{nullptr};

// The source arrays of deleted tables, with their sources: never freed,
// since the engine's threads may still visit them, but kept reachable.
std::vector<AudioSource**>& retiredSources() {
  static auto* retired = new std::vector<AudioSource**>;
  return *retired;
}

}  // namespace

StreamTable* StreamTable::instance() {
  // Acquire pairs with the release below, so a thread that sees the pointer also sees the finished
  // table. Load and store are separate steps, so creation must stay on one thread.
  StreamTable* table = theTable.load(std::memory_order_acquire);
  if (!table) {
    table = new StreamTable;
    theTable.store(table, std::memory_order_release);
  }
  return table;
}

StreamTable::StreamTable() : sources_(new AudioSource*[kSlots]) {
  for (int i = 0; i < kSlots; ++i) {
    sources_[i] = new AudioSource;
    files_[i] = new AudioFile;
    fileFree_[i] = 1;
    sourceFree_[i] = 1;
  }
}

StreamTable::~StreamTable() {
  // A source left bound would point at a deleted file.
  for (int i = 0; i < kSlots; ++i)
    if (sources_[i]->file()) sources_[i]->reset();
  for (AudioFile*& file : files_) {
    file->close();
    delete file;
    file = nullptr;
  }
  retiredSources().push_back(sources_);
  StreamTable* self = this;
  // Clears the global pointer only if it still names this table, so the next instance() builds a
  // new one.
  theTable.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

int StreamTable::takeFreeFileSlot() {
  for (int i = 0; i < kSlots; ++i)
    if (fileFree_[i] == 1) {
      fileFree_[i] = 0;
      return i;
    }
  return -1;
}

int StreamTable::openFile(const std::string& name, os::ModuleHandle module, int withSource) {
  const int slot = takeFreeFileSlot();
  if (slot < 0) return -1;
  AudioFile* file = files_[slot];
  file->setModule(module);
  // Slots reuse their file object, so it is closed before each open.
  file->close();
  file->open(name);
  // A failed bind is not reported: the slot is returned either way.
  if (withSource) allocSource(file);
  return slot;
}

AudioFile* StreamTable::takeFreeFile() {
  const int slot = takeFreeFileSlot();
  return slot < 0 ? nullptr : files_[slot];
}

int StreamTable::indexOf(const AudioFile* file) const {
  for (int i = 0; i < kSlots; ++i)
    if (files_[i] == file) return i;
  return -1;
}

AudioFile* StreamTable::fileAt(int slot) const { return slot >= 0 && slot < kSlots ? files_[slot] : nullptr; }

AudioSource* StreamTable::sourceAt(int slot) const {
  return slot >= 0 && slot < kSlots ? sources_[slot] : nullptr;
}

AudioSource* StreamTable::sourceFor(const AudioFile* file) const {
  // Unbound sources hold a null file, so without this test null would match the first of them.
  if (!file) return nullptr;
  for (int i = 0; i < kSlots; ++i)
    if (sources_[i]->file() == file) return sources_[i];
  return nullptr;
}

AudioSource* StreamTable::bindSlot(int sourceSlot, AudioFile* file) {
  AudioSource* source = sources_[sourceSlot];
  readResamplerSettings();
  source->bind(file, method_);
  // Whether the source now holds a file tells if the bind worked.
  if (!source->file()) return nullptr;  // not bindable: the slot stays free
  sourceFree_[sourceSlot] = 0;
  return source;
}

AudioSource* StreamTable::allocSource(AudioFile* file) {
  // Only the first free slot is tried; if the file cannot be bound there, the search ends.
  for (int i = 0; i < kSlots; ++i)
    if (sourceFree_[i] == 1) return bindSlot(i, file);
  return nullptr;
}

AudioSource* StreamTable::allocSourceForSameSlot() {
  for (int i = 0; i < kSlots; ++i)
    if (sourceFree_[i] == 1) return bindSlot(i, files_[i]);
  return nullptr;
}

// Binding comes before the code is looked at, so an unknown code can still bind a source and then
// give -1.
int StreamTable::control(TransportCode code, AudioFile* file) {
  AudioSource* source = sourceFor(file);
  if (!source) source = allocSource(file);
  if (source) return sourceControl(code, source);
  // The range test on the result needs each code handled by sourceControl to lie from Stop to
  // LoopToggle in the enum.
  if (file && !AudioSource::canBind(file))
    return code >= TransportCode::Stop && code <= TransportCode::LoopToggle ? 0 : -1;
  return -1;
}

int StreamTable::sourceControl(TransportCode code, AudioSource* source) {
  switch (code) {
    case TransportCode::Stop: source->stop(); return 0;
    case TransportCode::Play: source->play(); return 0;
    case TransportCode::Pause: source->pause(); return 0;
    case TransportCode::Rewind: source->rewind(); return 0;
    case TransportCode::FastForward: return 0;
    case TransportCode::LoopToggle: source->toggleLoop(); return 0;
    default: return -1;
  }
}

void StreamTable::controlAll(TransportCode code) {
  for (int i = 0; i < kSlots; ++i)
    if (sources_[i]->file()) sourceControl(code, sources_[i]);
}

int StreamTable::isBound(const AudioSource* source) const { return source && source->file() != nullptr; }

AudioFile* StreamTable::fileOf(const AudioSource* source) const {
  if (!source) return nullptr;
  AudioFile* file = source->file();
  // An unbound source gives null here, which indexOf does not find.
  return indexOf(file) >= 0 ? file : nullptr;
}

// releaseFile repeats this until it gives -1, so reset() has to leave the source without this file
// or that loop would not end.
int StreamTable::releaseSourceFor(const AudioFile* file) {
  AudioSource* source = sourceFor(file);
  if (!source) return -1;
  source->reset();
  for (int i = 0; i < kSlots; ++i)
    if (sources_[i] == source) sourceFree_[i] = 1;
  return 0;
}

int StreamTable::releaseSourceAt(int slot) {
  AudioFile* file = fileAt(slot);
  return file ? releaseSourceFor(file) : -1;
}

int StreamTable::releaseFile(int slot) {
  if (slot < 0 || slot >= kSlots) return -1;
  AudioFile* file = files_[slot];
  // Every source on the file, not just the first: closing the file frees
  // the readers of any source still bound to it.
  while (releaseSourceFor(file) == 0) {
  }
  file->close();
  fileFree_[slot] = 1;
  return 0;
}

void StreamTable::readResamplerSettings() {
  using namespace audio_settings;
  const IProfile* profile = sharedProfile;
  if (!profile || !profile->containsKeyName(kFilter, kApplication)) {
    method_.linearOnly = 1;
    method_.largeFilter = 0;
    method_.interpolate = 0;
    return;
  }
  const std::string filter = profile->elementWithKey(kFilter, kApplication);
  // Only the first character of the value counts.
  switch (filter.empty() ? '\0' : filter[0]) {
    case kFilterInterpolate: method_.linearOnly = 1; break;
    case kFilterHighQuality: method_.linearOnly = 0; method_.largeFilter = 1; break;
    case kFilterLowQuality: method_.linearOnly = 0; method_.largeFilter = 0; break;
    // An unrecognised value keeps linearOnly and largeFilter from the previous read.
    default: break;
  }
  // The settings page writes both keys together; a hand-edited profile
  // without "FilterInterp" reads as 0, its documented default.
  method_.interpolate = profile->containsKeyName(kFilterInterp, kApplication) &&
                         profile->integerWithKey(kFilterInterp, kApplication) != 0
                     ? 1
                     : 0;
}
