// The waveform panel in its port as the workspace builds it: view-window
// sizing, scrolling that moves only the view's columns, one scrolled per
// step and per layout, and the ruler's labels.

#include "tests/ui/WaveformTestSupport.h"

#include "platform/base/IObserver.h"
#include "platform/ui/IFrameWindow.h"
#include "resources/ResourceIds.h"
#include "ui/waveform/AudioPort.h"
#include "ui/waveform/WavePanel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Counter : public IObserver {
 public:
  int scrolled = 0;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.notificationId() == AudioPort::scrolled) ++scrolled;
    return *this;
  }
};

class WavePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ensureRenderPool();
    ASSERT_NE(defaultFilter(), nullptr);
    frame = std::make_unique<IFrameWindow>(1, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(400, 300)));
    port = std::make_unique<AudioPort>(ids::window::kAudioPort, frame.get(), frame.get());
    panel = std::make_unique<WavePanel>(ids::window::kWavePanel, port.get(), port.get());
    frame->setClient(port.get());
    port->setViewWindow(*panel);
    counter.handleNotificationsFor(*port);
    frame->show();
    uitest::pumpUntilIdle();
  }
  void TearDown() override {
    counter.stopHandlingNotificationsFor(*port);
    panel.reset();
    port.reset();
    frame.reset();
  }
  AudioView& view() { return panel->audioView(); }
  void open(const OpenedWave& wave) {
    ASSERT_GE(wave.slot, 0);
    view().reset();
    view().setAudio(wave.file(), wave.slot);
    ASSERT_TRUE(renderSettles(view()));
  }

  testsupport::TempFolder dir;
  Counter counter;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<AudioPort> port;
  std::unique_ptr<WavePanel> panel;
};

TEST_F(WavePanelTest, AFileThatFitsShowsNoScrollBarAndStartsAtZero) {
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(4000));
  open(wave);
  EXPECT_EQ(port->viewWindowSize(), port->size());
  EXPECT_FALSE(port->isHorizontalScrollBarShown());
  EXPECT_EQ(view().visibleRect().left(), 0);
  EXPECT_EQ(panel->rect(), IRectangle(IPoint(0, 0), port->size()));
  // The ruler stands under the view, 18 pixels high.
  EXPECT_EQ(panel->timeRuler().size().height(), 18);
  EXPECT_EQ(view().size().height(), port->size().height() - 18);
}

TEST_F(WavePanelTest, ZoomingPastThePortShowsTheBarAndScrollingMovesOnlyTheColumns) {
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(40000));
  open(wave);
  const long fullWidth = port->size().width();
  ASSERT_EQ(view().scale(), 100);
  view().zoom(AudioView::zoomIn);  // 80: 500 columns, wider than the port
  uitest::pumpUntilIdle();
  EXPECT_TRUE(port->isHorizontalScrollBarShown());
  EXPECT_EQ(port->viewWindowSize(), ISize(view().virtualWidth(), port->size().height()));
  EXPECT_EQ(view().scale(), 80);  // the bar took height, not the zoom
  // The bar takes the port's bottom; the panel (and so the ruler) stands above it.
  EXPECT_LT(panel->size().height(), port->size().height());
  EXPECT_EQ(panel->position(), IPoint(0, 0));

  counter.scrolled = 0;
  port->scrollViewHorizontally(30);
  EXPECT_EQ(counter.scrolled, 1);
  port->scrollViewHorizontally(20);
  EXPECT_EQ(counter.scrolled, 2);
  EXPECT_EQ(view().visibleRect().left(), 50);
  EXPECT_EQ(view().visibleRect().right(), 50 + fullWidth);
  EXPECT_EQ(panel->position(), IPoint(0, 0));
  ASSERT_TRUE(renderSettles(view()));

  // Out to the whole file: as after resetScroll.
  view().zoom(AudioView::zoomOutFull);
  uitest::pumpUntilIdle();
  EXPECT_FALSE(port->isHorizontalScrollBarShown());
  EXPECT_EQ(view().visibleRect().left(), 0);
  ASSERT_TRUE(renderSettles(view()));
}

// Every frame of a file can be scrolled into the picture, also when the
// whole-file zoom's whole frames per pixel leave part of it beyond the port:
// the last frame, a spike, is drawn once the port is scrolled to its end,
// after the file came in and again after Zoom Out Full.
TEST_F(WavePanelTest, TheLastFrameCanBeScrolledIntoThePicture) {
  struct Case {
    const char* what;
    int frames;
    std::int32_t scale;
  };
  const long width = view().size().width() / 4 * 4;  // the picture's width
  const Case cases[] = {
      {"under 2 frames a pixel", static_cast<int>(width * 15 / 8), 1},
      {"2 frames a pixel and most of a third", static_cast<int>(width * 11 / 4) + 1, 2},
      {"one frame past whole columns", static_cast<int>(width * 10) + 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenedWave wave(dir, "tail.wav", 1, spikes(c.frames, {{static_cast<std::size_t>(c.frames - 1), 30000}}));
    open(wave);
    ASSERT_EQ(view().scale(), c.scale);
    for (bool full : {false, true}) {
      SCOPED_TRACE(full ? "after Zoom Out Full" : "as opened");
      if (full) {
        view().zoom(AudioView::zoomOutFull);
        uitest::pumpUntilIdle();
        EXPECT_EQ(view().scale(), c.scale);
        EXPECT_EQ(port->horizontalOffset(), 0);
      }
      EXPECT_TRUE(port->isHorizontalScrollBarShown());
      port->scrollViewHorizontally(1000000);
      uitest::pumpUntilIdle();
      ASSERT_TRUE(renderSettles(view()));
      const long column = (c.frames - 1) / c.scale - view().visibleRect().left();
      ASSERT_GE(column, 1);
      ASSERT_LT(column, view().pictureSize().width());
      const long centre = view().pictureSize().height() / 2;
      bool drawn = false;
      for (long x = column - 1; x <= column; ++x)
        for (long y = centre + centre / 2; y < view().pictureSize().height(); ++y)
          drawn = drawn || GpiQueryPel(view().pictureSpace(), IPoint(x, y)) == IColor::yellow();
      EXPECT_TRUE(drawn) << "column " << column;
    }
    if (c.scale == 1) {
      EXPECT_TRUE(uitest::savePicture(*frame, "waveform_short_file_tail.png"));
    }
    view().reset();
  }
}

TEST_F(WavePanelTest, ZoomingInWhileTheFileStillFitsShowsNoBar) {
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(4000));
  open(wave);
  ASSERT_EQ(view().zoomStep(), 2);
  view().setScale(40);             // 100 columns
  view().zoom(AudioView::zoomIn);  // 38: 105 columns, still narrower than the port
  uitest::pumpUntilIdle();
  EXPECT_FALSE(port->isHorizontalScrollBarShown());
  EXPECT_EQ(port->viewWindowSize(), port->size());
  ASSERT_TRUE(renderSettles(view()));
}

// A resize returns the view to the whole-file zoom; the port's scroll area
// follows, so no bar stands over a whole-file picture.
TEST_F(WavePanelTest, AResizeResetsTheScrollWithTheZoom) {
  // Whole columns in the 448-pixel picture after the resize: the file fits.
  const int frames = 448 * 90;
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(frames));
  open(wave);
  view().zoom(AudioView::zoomIn);
  uitest::pumpUntilIdle();
  port->scrollViewHorizontally(60);
  ASSERT_TRUE(port->isHorizontalScrollBarShown());
  frame->sizeTo(ISize(450, 300));  // narrower than the zoomed picture
  uitest::pumpUntilIdle();
  ASSERT_EQ(view().pictureSize().width(), 448);
  EXPECT_EQ(view().scale(), frames / 448);
  EXPECT_FALSE(port->isHorizontalScrollBarShown());
  EXPECT_EQ(port->horizontalOffset(), 0);
  EXPECT_EQ(view().visibleRect().left(), 0);
  ASSERT_TRUE(renderSettles(view()));
}

TEST_F(WavePanelTest, EveryLayoutAfterAResizeRaisesOneScrolled) {
  uitest::pumpUntilIdle();
  counter.scrolled = 0;
  frame->sizeTo(ISize(450, 320));
  uitest::pumpUntilIdle();
  EXPECT_EQ(counter.scrolled, 1);
}

TEST_F(WavePanelTest, WithoutAViewAdjustAndPlacingDoNothing) {
  AudioPort alone(20, frame.get(), frame.get());
  Counter own;
  own.handleNotificationsFor(alone);
  alone.adjustAfterZoom();
  alone.viewWindowMoved(0, IRectangle());
  EXPECT_EQ(own.scrolled, 0);
  own.stopHandlingNotificationsFor(alone);
}

// The labels count the grid's 50-pixel columns from x 0.
TEST_F(WavePanelTest, TheRulerLabelsTheGridColumns) {
  IFrameWindow small(2, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(149, 40)));
  TimeRuler ruler(ids::window::kTimeRuler, &small, &small);
  ruler.setFont(IFont("Arial", 6));
  small.setClient(&ruler);
  small.show();
  uitest::pumpUntilIdle();
  ASSERT_EQ(ruler.size().width(), 149);
  auto inked = [&](long from, long to) {
    for (long x = from; x < to; ++x)
      for (long y = 0; y < ruler.size().height(); ++y)
        if (uitest::pixelAt(ruler, IPoint(x, y)) != IColor::black()) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 10));
  EXPECT_TRUE(inked(50, 60));
  EXPECT_TRUE(inked(100, 110));
  EXPECT_FALSE(inked(12, 48));
  EXPECT_FALSE(inked(62, 98));
  EXPECT_FALSE(inked(112, 149));
  // A repaint of a part right of 0 redraws the labels inside it.
  ruler.invalidate(IRectangle(40, 0, 149, ruler.size().height()));
  uitest::pumpUntilIdle();
  EXPECT_TRUE(inked(50, 60));
  EXPECT_TRUE(inked(0, 10));
}

}  // namespace
