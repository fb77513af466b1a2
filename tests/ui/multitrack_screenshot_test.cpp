// A picture of the multitrack view with eight loaded rows to look at, saved
// in the working folder: titles, buttons latched and not, volumes and
// balances, and the waveforms beside them.

#include "tests/ui/MultitrackTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MultitrackScreenshotTest, EightLoadedRows) {
  MultitrackFixture view(ISize(800, 600));
  ASSERT_NE(defaultFilter(), nullptr);
  const std::size_t frames = 44100;
  for (int i = 0; i < 8; ++i) {
    std::vector<int16_t> samples(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
      const double t = static_cast<double>(f) / 44100.0;
      samples[2 * f] = static_cast<int16_t>(24000 * std::exp(-t * (i + 1)) * std::sin(2 * M_PI * (2 + i) * t));
      samples[2 * f + 1] = static_cast<int16_t>(12000 * t * std::sin(2 * M_PI * (9 - i) * t));
    }
    const int slot = MultitrackFixture::open(view.write("track_" + std::to_string(i + 1) + ".wav", 2, samples));
    ASSERT_EQ(view.port->loadFirstEmpty(StreamTable::instance()->fileAt(slot), slot), 0);
  }
  uitest::click(view.panel(1).muteButton());
  uitest::click(view.panel(2).leftButton());
  view.panel(2).volumeSpin().setText("100");
  view.panel(3).balanceSpin().setText("-128");
  uitest::click(view.panel(4).rightButton());
  uitest::pumpUntilIdle();
  for (TrackStrip* strip : view.port->strips()) ASSERT_TRUE(renderSettles(strip->audioView()));
  uitest::pumpUntilIdle();

  // The rows fit beside the vertical bar: no horizontal bar, nothing under one.
  EXPECT_TRUE(view.port->isVerticalScrollBarShown());
  EXPECT_FALSE(view.port->isHorizontalScrollBarShown());
  EXPECT_LE(view.port->rowCanvas().size().width(), view.port->viewWindowDrawRectangle().width());
  EXPECT_EQ(view.panel(2).volumeSpin().text(), "100");
  EXPECT_TRUE(uitest::savePicture(*view.frame, "multitrack_rows.png"));
}

}  // namespace
