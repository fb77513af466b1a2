#pragma once

// Shared by the waveform tests: the render pool, default.fil of the run
// folder, and WAV files the tests write and open into the stream table.

#include "tests/platform/ui/UiTestApplication.h"

#include "engine/StreamTable.h"
#include "engine/ThreadPool.h"
#include "platform/os/Module.h"
#include "platform/ui/TestSeam.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"
#include "ui/waveform/AudioView.h"

#include <sndfile.h>

#include <string>
#include <vector>

// The program's pool: 3 workers, at most 5.
inline void ensureRenderPool() {
  ThreadPool* pool = ThreadPool::instance();
  if (pool->memberCount() == 0) pool->init(3, 5);
}

inline os::ModuleHandle defaultFilter() {
  static os::ModuleHandle module = [] {
    os::ModuleHandle handle = nullptr;
    return os::loadModule(ORVELLA_RUN_DIR "/default.fil", &handle) == 0 ? handle : nullptr;
  }();
  return module;
}

// A 16-bit WAV file written by the test, open in a stream-table slot.
class OpenedWave {
 public:
  OpenedWave(const testsupport::TempFolder& dir, const std::string& name, int channels, const std::vector<int16_t>& samples) {
    const std::string path = dir.path(name);
    if (fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, 44100, samples))
      slot = StreamTable::instance()->openFile(path, defaultFilter(), 0);
  }
  ~OpenedWave() {
    if (slot >= 0) StreamTable::instance()->releaseFile(slot);
  }
  OpenedWave(const OpenedWave&) = delete;
  OpenedWave& operator=(const OpenedWave&) = delete;
  AudioFile* file() const { return StreamTable::instance()->fileAt(slot); }
  int slot = -1;
};

// Silence with the given samples set: {index of the sample, value}.
inline std::vector<int16_t> spikes(std::size_t samples, const std::vector<std::pair<std::size_t, int16_t>>& set) {
  std::vector<int16_t> out(samples, 0);
  for (const auto& [index, value] : set) out.at(index) = value;
  return out;
}

// Pumps until the view's renders are done and installed.
inline bool renderSettles(const AudioView& view) {
  return uitest::pumpUntil([&] { return view.isRenderIdle(); }, 10000);
}
