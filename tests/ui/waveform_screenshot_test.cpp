// Pictures of the waveform panel to look at: a stereo file with a selection,
// then with the cursor, saved in the working folder.

#include "tests/ui/WaveformTestSupport.h"

#include "platform/ui/IFrameWindow.h"
#include "resources/ResourceIds.h"
#include "ui/waveform/AudioPort.h"
#include "ui/waveform/WavePanel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a frame, port and panel around a generated file and saves three pictures, the third
// zoomed and scrolled. No picture is compared with a reference, so a pass means that setup,
// rendering, selecting and saving worked.
TEST(WaveformScreenshotTest, AStereoFileWithASelectionAndWithTheCursor) {
  ensureApplication();
  ensureRenderPool();
  ASSERT_NE(defaultFilter(), nullptr);
  testsupport::TempFolder dir;
  // Two seconds: a falling tone on the left, a rising beat on the right.
  const std::size_t frames = 88200;
  // Interleaved: frame f has its left sample at 2 * f and its right one at 2 * f + 1.
  std::vector<int16_t> samples(frames * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / 44100.0;
    samples[2 * f] = static_cast<int16_t>(26000 * std::exp(-t) * std::sin(2 * M_PI * 3 * t));
    // t stays below 2, so the peak stays below 14000 * 2 = 28000 and fits 16 bits.
    samples[2 * f + 1] = static_cast<int16_t>(14000 * t * std::sin(2 * M_PI * 7 * t) * std::cos(2 * M_PI * 0.5 * t));
  }
  OpenedWave wave(dir, "stereo.wav", 2, samples);
  ASSERT_GE(wave.slot, 0);

  IFrameWindow frame(1, nullptr, nullptr, IRectangle(IPoint(40, 40), ISize(640, 320)));
  AudioPort port(ids::window::kAudioPort, &frame, &frame);
  WavePanel panel(ids::window::kWavePanel, &port, &port);
  frame.setClient(&port);
  port.setViewWindow(panel);
  frame.show();
  uitest::pumpUntilIdle();
  AudioView& view = panel.audioView();
  view.setAudio(wave.file(), wave.slot);
  ASSERT_TRUE(renderSettles(view));

  uitest::mouseClick(view, IPoint(120, 100));
  uitest::mouseClick(view, IPoint(380, 100), 2);
  uitest::pumpUntilIdle();
  // With equal ends there would be no selection to see in the first picture.
  ASSERT_NE(view.selection().first, view.selection().second);
  EXPECT_TRUE(uitest::savePicture(frame, "waveform_selection.png"));

  uitest::mouseClick(view, IPoint(250, 100));
  uitest::pumpUntilIdle();
  EXPECT_TRUE(uitest::savePicture(frame, "waveform_cursor.png"));

  view.zoom(AudioView::zoomIn);
  uitest::pumpUntilIdle();
  port.scrollViewHorizontally(40);
  // Zooming and scrolling change the visible part, so the render must settle again before the
  // picture.
  ASSERT_TRUE(renderSettles(view));
  uitest::pumpUntilIdle();
  EXPECT_TRUE(uitest::savePicture(frame, "waveform_zoomed.png"));
  // Emptied while the wave, declared before the windows, still exists.
  view.reset();
}

}  // namespace
