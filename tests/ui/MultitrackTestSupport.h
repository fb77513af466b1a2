#pragma once

// Shared by the multitrack tests: a multitrack port as a frame's client and
// WAV files written by the test, opened into the stream table as the
// workspace opens them for a row (without a source; the row binds its own).

#include "tests/ui/ProgramApplication.h"
#include "tests/ui/WaveformTestSupport.h"

#include "platform/ui/IFrameWindow.h"
#include "resources/ResourceIds.h"
#include "ui/multitrack/MultitrackPort.h"

#include <memory>
#include <string>
#include <vector>

class MultitrackFixture {
 public:
  static constexpr unsigned long kFrameId = 1;

  explicit MultitrackFixture(const ISize& size = ISize(800, 600)) {
    ensureProgramApplication();
    ensureRenderPool();
    frame = std::make_unique<IFrameWindow>(kFrameId, nullptr, nullptr, IRectangle(IPoint(0, 0), size));
    port = std::make_unique<MultitrackPort>(ids::window::kMultitrackPort, frame.get(), frame.get());
    frame->setClient(port.get());
    frame->show();
    uitest::pumpUntilIdle();
  }
  ~MultitrackFixture() {
    port->resetAll();
    for (TrackStrip* strip : port->strips()) renderSettles(strip->audioView());
    port.reset();
    frame.reset();
  }

  // A 16-bit 44,100 Hz file written here.
  std::string write(const std::string& name, int channels, const std::vector<int16_t>& samples) {
    const std::string path = dir.path(name);
    fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, 44100, samples);
    return path;
  }
  // Opened into the table without a source: the slot, or -1.
  static int open(const std::string& path) { return StreamTable::instance()->openFile(path, defaultFilter(), 0); }
  // Written, opened and loaded into the first empty row: loadFirstEmpty's result.
  int load(const std::string& name, int channels = 2, std::size_t frames = 4410) {
    const int slot = open(write(name, channels, std::vector<int16_t>(frames * channels, 1000)));
    return slot < 0 ? -1 : port->loadFirstEmpty(StreamTable::instance()->fileAt(slot), slot);
  }
  TrackStrip& row(int index) { return *port->strips()[index]; }
  SourceSettings& panel(int index) { return row(index).sourceSettings(); }

  testsupport::TempFolder dir;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<MultitrackPort> port;
};
