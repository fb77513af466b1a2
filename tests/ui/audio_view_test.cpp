// The waveform view through the real widgets, headless: the mouse, zoom and
// resize behaviour and their notifications, and the rendered picture's pixels,
// on WAV files the tests write and open through default.fil.

#include "tests/ui/WaveformTestSupport.h"

#include "platform/base/IObserver.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IGraphics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr unsigned long kFrameId = 1;
constexpr unsigned long kViewId = 16302;
constexpr unsigned long kBothHalves1 = 1 | (1 << 16);
constexpr IColor kGrid(50, 50, 50);
constexpr IColor kSeparator(131, 131, 131);
constexpr IColor kPale(204, 204, 204);

class Recorder : public IObserver {
 public:
  struct Seen {
    INotificationId id;
    unsigned long data;
  };
  std::vector<Seen> seen;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    seen.push_back({event.notificationId(), event.eventData().asUnsignedLong()});
    return *this;
  }
  std::vector<INotificationId> ids() const {
    std::vector<INotificationId> out;
    for (const Seen& s : seen) out.push_back(s.id);
    return out;
  }
};

const INotificationId kPos = AudioView::audioPositionId;
const INotificationId kSel = AudioView::audioSelectionId;

class AudioViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ensureRenderPool();
    ASSERT_NE(defaultFilter(), nullptr);
  }
  // A view of width × height pixels as a frame's client.
  void makeView(long width, long height) {
    frame = std::make_unique<IFrameWindow>(kFrameId, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(width, height)));
    view = std::make_unique<AudioView>(kViewId, frame.get(), frame.get());
    frame->setClient(view.get());
    frame->show();
    uitest::pumpUntilIdle();
    recorder.handleNotificationsFor(*view);
  }
  void show(const OpenedWave& wave) {
    ASSERT_GE(wave.slot, 0);
    view->setAudio(wave.file(), wave.slot);
    recorder.seen.clear();
  }
  IColor picture(long x, long y) const { return GpiQueryPel(view->pictureSpace(), IPoint(x, y)); }
  IColor shown(long x, long y) { return uitest::pixelAt(*view, IPoint(x, y)); }
  void renderColumns(long left, long right) {
    view->setVisibleRect(IRectangle(left, 0, right, view->pictureSize().height()));
    ASSERT_TRUE(renderSettles(*view));
  }
  void TearDown() override {
    if (view) recorder.stopHandlingNotificationsFor(*view);
    view.reset();
    frame.reset();
  }

  testsupport::TempFolder dir;
  Recorder recorder;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<AudioView> view;
};

// ---- Mouse ----

TEST_F(AudioViewTest, AButton1ClickSetsTheCursorWithTwoPositionsAndOneSelection) {
  makeView(200, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000));
  show(wave);
  view->setSelection({10, 20});
  uitest::mouseClick(*view, IPoint(40, 50));
  EXPECT_EQ(view->position(), 200);  // 1000 frames in 200 pixels: 5 a column
  EXPECT_EQ(view->selection(), std::make_pair(0, 0));
  EXPECT_EQ(recorder.ids(), (std::vector<INotificationId>{kPos, kPos, kSel}));
  EXPECT_FALSE(view->hasPointerCaptured());
}

struct Button2Case {
  const char* name;
  int cursor;
  long x;
  std::pair<int, int> selection;
  int cursorAfter;
  std::vector<INotificationId> ids;
};

// Only button 1 starts a drag, so button 2's down leaves the cursor for its
// click to extend from.
TEST_F(AudioViewTest, AButton2ClickExtendsTheSelectionFromTheCursor) {
  const std::vector<Button2Case> cases = {
      {"cursor before the frame", 100, 60, {100, 300}, 100, {kSel}},
      {"cursor after the frame", 500, 20, {100, 500}, 100, {kSel, kPos}},
      {"at the cursor", 300, 60, {300, 300}, 300, {kSel, kPos}},
      {"no cursor", -1, 60, {0, 300}, -1, {kSel}},
  };
  makeView(200, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000));
  show(wave);
  for (const Button2Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->setPosition(c.cursor);
    view->setSelection({0, 0});
    recorder.seen.clear();
    uitest::mouseClick(*view, IPoint(c.x, 50), 2);
    EXPECT_EQ(view->selection(), c.selection);
    EXPECT_EQ(view->position(), c.cursorAfter);
    EXPECT_EQ(recorder.ids(), c.ids);
  }
}

TEST_F(AudioViewTest, ADragSelectsAndEndsWhenThePointerLeavesTheView) {
  makeView(200, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000));
  show(wave);
  uitest::mousePress(*view, IPoint(20, 50));
  EXPECT_TRUE(view->isDragging());
  EXPECT_EQ(view->position(), 100);
  uitest::mouseMove(*view, IPoint(80, 50));
  EXPECT_EQ(view->selection(), std::make_pair(100, 400));
  uitest::mouseMove(*view, IPoint(10, 50));  // left of the selection's end: moves its start
  EXPECT_EQ(view->selection(), std::make_pair(50, 400));
  uitest::mouseMove(*view, IPoint(-40, 50));
  EXPECT_FALSE(view->isDragging());
  EXPECT_FALSE(view->hasPointerCaptured());
  uitest::mouseMove(*view, IPoint(150, 50));
  EXPECT_EQ(view->selection(), std::make_pair(50, 400));
  uitest::mouseRelease(*view, IPoint(150, 50));
}

TEST_F(AudioViewTest, NotEditableIgnoresClicksAndDragsButNotADoubleClick) {
  makeView(200, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000));
  show(wave);
  view->setEditable(false);
  uitest::mouseClick(*view, IPoint(40, 50));
  uitest::mouseClick(*view, IPoint(60, 50), 2);
  uitest::mousePress(*view, IPoint(20, 50));
  uitest::mouseMove(*view, IPoint(80, 50));
  uitest::mouseRelease(*view, IPoint(80, 50));
  EXPECT_EQ(view->position(), -1);
  EXPECT_EQ(view->selection(), std::make_pair(0, 0));
  EXPECT_TRUE(recorder.seen.empty());
  uitest::mouseDoubleClick(*view, IPoint(40, 50));
  EXPECT_EQ(view->selection(), std::make_pair(0, 1000));
  EXPECT_FALSE(view->hasPointerCaptured());
  ASSERT_TRUE(renderSettles(*view));
}

// With no file the mouse does nothing (Play would divide by a missing rate),
// and a click right of a short file's end puts the cursor at its end.
TEST_F(AudioViewTest, TheMousePointsOnlyAtFramesOfTheFile) {
  makeView(200, 200);
  uitest::mouseClick(*view, IPoint(40, 50));
  uitest::mouseClick(*view, IPoint(60, 50), 2);
  uitest::mousePress(*view, IPoint(20, 50));
  uitest::mouseRelease(*view, IPoint(20, 50));
  EXPECT_EQ(view->position(), -1);
  EXPECT_EQ(view->selection(), std::make_pair(0, 0));
  EXPECT_TRUE(recorder.seen.empty());
  EXPECT_EQ(shown(100, 100), IColor::black());

  OpenedWave wave(dir, "short.wav", 1, std::vector<int16_t>(100));
  show(wave);
  uitest::mouseClick(*view, IPoint(150, 50));
  EXPECT_EQ(view->position(), 100);
  uitest::mouseClick(*view, IPoint(190, 50), 2);
  EXPECT_EQ(view->selection(), std::make_pair(100, 100));
}

// ---- Zoom, visible frames, resize ----

TEST_F(AudioViewTest, ZoomStepsLinearlyBetweenOneAndTheWholeFile) {
  makeView(200, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000));
  show(wave);
  EXPECT_EQ(view->scale(), 5);
  EXPECT_EQ(view->zoomStep(), 1);
  EXPECT_FLOAT_EQ(view->fullFramesPerPixel(), 5.0f);
  std::vector<int> scales;
  for (int i = 0; i < 5; ++i) {
    view->zoom(AudioView::zoomIn);
    scales.push_back(view->scale());
  }
  EXPECT_EQ(scales, (std::vector<int>{4, 3, 2, 1, 1}));
  EXPECT_EQ(recorder.seen.size(), 4u);  // the fifth changed nothing
  recorder.seen.clear();
  scales.clear();
  for (int i = 0; i < 5; ++i) {
    view->zoom(AudioView::zoomOut);
    scales.push_back(view->scale());
  }
  EXPECT_EQ(scales, (std::vector<int>{2, 3, 4, 5, 5}));
  std::vector<unsigned long> data;
  for (const auto& s : recorder.seen) data.push_back(s.data);
  EXPECT_EQ(data, (std::vector<unsigned long>{kBothHalves1, kBothHalves1, kBothHalves1, 0}));
  view->zoom(AudioView::zoomLeft);
  view->zoom(AudioView::zoomRight);
  view->zoom(AudioView::zoomSelection);
  EXPECT_EQ(view->scale(), 5);
  EXPECT_EQ(recorder.seen.size(), 4u);  // without a selection they do nothing
  ASSERT_TRUE(renderSettles(*view));
}

TEST_F(AudioViewTest, AZoomStepOfZeroStillNotifiesAndAShortFileStaysAtOne) {
  makeView(200, 200);
  {
    OpenedWave wave(dir, "step0.wav", 1, std::vector<int16_t>(600));
    show(wave);
    EXPECT_EQ(view->scale(), 3);
    EXPECT_EQ(view->zoomStep(), 0);
    view->zoom(AudioView::zoomIn);
    EXPECT_EQ(view->scale(), 3);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].data, kBothHalves1);
    ASSERT_TRUE(renderSettles(*view));
    view->reset();
  }
  OpenedWave wave(dir, "short.wav", 1, std::vector<int16_t>(100));
  show(wave);
  EXPECT_EQ(view->scale(), 1);
  view->zoom(AudioView::zoomOutFull);
  EXPECT_EQ(view->scale(), 1);
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0].data, 0u);
  ASSERT_TRUE(renderSettles(*view));
}

// Zoom Selection fits the selection to the window from its start; Zoom Right
// zooms in with the selection's end at the right edge.
TEST_F(AudioViewTest, ZoomSelectionAndZoomRightShowTheSelection) {
  makeView(200, 200);
  OpenedWave wave(dir, "long.wav", 1, std::vector<int16_t>(10000));
  show(wave);
  ASSERT_EQ(view->scale(), 50);
  view->setSelection({6000, 8000});
  view->zoom(AudioView::zoomSelection);
  EXPECT_EQ(view->scale(), 10);
  EXPECT_EQ(view->visibleRect().left(), 600);
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0].data, kBothHalves1);

  view->zoom(AudioView::zoomOutFull);
  view->zoom(AudioView::zoomRight);
  EXPECT_EQ(view->scale(), 40);
  EXPECT_EQ(8000 / view->scale() - view->visibleRect().left(), 199);
  view->zoom(AudioView::zoomLeft);
  EXPECT_EQ(view->visibleRect().left(), 0);
  ASSERT_TRUE(renderSettles(*view));
}

TEST_F(AudioViewTest, VisibleFramesAreOddBeyondZeroAndComputedIn64Bits) {
  makeView(200, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000));
  show(wave);
  struct Case {
    int scale;
    long left, right;
    std::pair<long, long> frames;
  };
  for (const Case& c : std::vector<Case>{{4, 0, 100, {0, 399}},
                                          {4, 3, 103, {11, 411}},
                                          {100000, 30000, 30200, {2999999999L, 3019999999L}}}) {
    view->setScale(c.scale);
    view->setVisibleRect(IRectangle(c.left, 0, c.right, 200));
    EXPECT_EQ(view->visibleFrames(), c.frames) << c.scale << " " << c.left;
    ASSERT_TRUE(renderSettles(*view));
  }
}

TEST_F(AudioViewTest, AResizeReturnsToTheWholeFileZoomWithoutANotification) {
  makeView(200, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000));
  show(wave);
  view->zoom(AudioView::zoomIn);
  view->zoom(AudioView::zoomIn);
  ASSERT_EQ(view->scale(), 3);
  recorder.seen.clear();
  // A new height alone (a scroll bar under the view) keeps the zoom.
  frame->sizeTo(ISize(200, 150));
  uitest::pumpUntilIdle();
  EXPECT_EQ(view->scale(), 3);
  EXPECT_EQ(view->pictureSize(), ISize(200, 148));
  frame->sizeTo(ISize(503, 150));
  uitest::pumpUntilIdle();
  EXPECT_EQ(view->pictureSize(), ISize(500, 148));
  EXPECT_EQ(view->scale(), 2);
  EXPECT_TRUE(recorder.seen.empty());
  ASSERT_TRUE(renderSettles(*view));
}

// A window narrower than 4 pixels has no picture: black, and nothing divides by 0.
TEST_F(AudioViewTest, AViewTooNarrowForAPictureIsBlack) {
  frame = std::make_unique<IFrameWindow>(kFrameId, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(200, 200)));
  IStaticText client(2, frame.get(), frame.get());
  frame->setClient(&client);
  view = std::make_unique<AudioView>(kViewId, &client, &client);
  view->sizeTo(ISize(3, 100));
  frame->show();
  uitest::pumpUntilIdle();
  ASSERT_EQ(view->size().width(), 3);
  recorder.handleNotificationsFor(*view);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000, 20000));
  show(wave);
  EXPECT_EQ(view->pictureSize().width(), 0);
  EXPECT_EQ(view->scale(), 1);
  view->setSelection({0, 500});
  for (int op = 0; op < 6; ++op) view->zoom(op);
  renderColumns(0, 3);
  uitest::mouseClick(*view, IPoint(1, 50));
  view->invalidate();
  uitest::pumpUntilIdle();
  EXPECT_EQ(shown(1, 100), IColor::black());
  recorder.stopHandlingNotificationsFor(*view);
  view.reset();
}

// ---- Rendering ----

TEST_F(AudioViewTest, MonoPictureCentreLineExtremesAndGrid) {
  makeView(400, 200);
  // 300 frames in 400 columns: the columns past the end show grid and centre line.
  OpenedWave wave(dir, "mono.wav", 1, spikes(300, {{10, -32768}, {20, 32767}}));
  show(wave);
  renderColumns(0, 400);
  EXPECT_EQ(view->pictureSize(), ISize(400, 200));
  EXPECT_EQ(picture(10, 0), IColor::yellow());
  EXPECT_EQ(picture(20, 199), IColor::yellow());
  EXPECT_EQ(picture(5, 100), IColor::yellow());  // silence on the centre
  EXPECT_EQ(picture(360, 100), IColor::red());
  EXPECT_EQ(picture(360, 101), IColor::black());
  int vertical = 0, horizontal = 0;
  for (long x = 0; x < 400; ++x) vertical += picture(x, 25) == kGrid;
  for (long y = 0; y < 200; ++y) horizontal += picture(325, y) == kGrid;
  EXPECT_EQ(vertical, 8);    // x 0, 50 ... 350; x 400 lies outside
  EXPECT_EQ(horizontal, 3);  // y 0, 50, 150 (100 is the centre line); y 200 outside
  EXPECT_EQ(picture(350, 120), kGrid);
  EXPECT_EQ(picture(325, 150), kGrid);
}

TEST_F(AudioViewTest, StereoPictureLowerLeftChannelAndSeparators) {
  makeView(400, 200);
  OpenedWave wave(dir, "stereo.wav", 2, spikes(600, {{2 * 10, 16384}, {2 * 20 + 1, -16384}}));
  show(wave);
  renderColumns(0, 400);
  EXPECT_EQ(picture(360, 50), IColor::red());
  EXPECT_EQ(picture(360, 150), IColor::red());
  EXPECT_EQ(picture(360, 100), kSeparator);
  EXPECT_EQ(picture(360, 99), kPale);
  EXPECT_EQ(picture(10, 75), IColor::yellow());   // left channel around y 50
  EXPECT_EQ(picture(20, 125), IColor::yellow());  // right channel around y 150
  EXPECT_EQ(picture(10, 175), IColor::black());
}

struct SeekCase {
  const char* name;
  int channels;
  int scale;
  long left;
  std::size_t frames;
  std::vector<std::pair<std::size_t, int16_t>> set;  // {frame × channels + channel, value}
  std::vector<std::pair<IPoint, bool>> yellow;        // pixels that must (not) be yellow
};

// Each column shows one frame, reached from the first visible one: a mono
// file starts at the even sample before an odd first frame; files of more
// channels stay frame-aligned; a frame that straddles two reads is taken whole.
TEST_F(AudioViewTest, ColumnsShowTheFramesTheyStandFor) {
  const std::vector<SeekCase> cases = {
      {"mono at frame 300", 1, 10, 30, 4000, {{300, 32767}, {370, -32768}}, {{{0, 199}, true}, {{7, 0}, true}, {{8, 0}, false}}},
      {"stereo at sample 600", 2, 10, 30, 4000, {{600, 16384}, {2 * 370, -16384}},
       {{{0, 75}, true}, {{7, 25}, true}, {{8, 25}, false}}},
      {"mono odd first frame", 1, 1, 7, 400, {{6, 32767}, {7, -32768}}, {{{0, 199}, true}, {{1, 0}, true}}},
      {"three channels odd first frame", 3, 1, 7, 400, {{3 * 7, 16384}, {3 * 6 + 2, -16384}},
       {{{0, 75}, true}, {{0, 25}, false}}},
      // 16,384 samples a read: frame 5461 of three channels starts at sample 16,383.
      {"three channels across reads", 3, 1, 5400, 6000, {{3 * 5461, 16384}, {3 * 5461 + 1, -16384}},
       {{{61, 75}, true}, {{61, 125}, true}}},
  };
  makeView(400, 200);
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedWave wave(dir, std::string(c.name) + ".wav", c.channels, spikes(c.frames * c.channels, c.set));
    show(wave);
    view->setScale(c.scale);
    renderColumns(c.left, c.left + 400);
    for (const auto& [point, isYellow] : c.yellow)
      EXPECT_EQ(picture(point.x(), point.y()) == IColor::yellow(), isYellow) << point.x() << "," << point.y();
    view->reset();
  }
}

TEST_F(AudioViewTest, SelectionAcrossTheWidthAndTheDashedCursor) {
  makeView(400, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(4000));
  show(wave);
  view->setScale(5);
  view->setSelection({100, 4000});  // columns 20 to 800 around the visible 30 to 430
  renderColumns(30, 430);
  uitest::pumpUntilIdle();
  EXPECT_EQ(shown(1, 180), kPale);
  EXPECT_EQ(shown(399, 180), kPale);
  EXPECT_EQ(shown(0, 0), kGrid);  // the box runs from y 1

  // A selection wholly right of the view, then none: only then the cursor.
  view->setSelection({3000, 3500});
  view->setPosition(160);
  view->invalidate();
  uitest::pumpUntilIdle();
  EXPECT_EQ(shown(2, 180), IColor::black());
  view->setScale(10);
  view->setSelection({0, 0});
  view->setPosition(1000);
  renderColumns(90, 490);
  uitest::pumpUntilIdle();
  std::vector<bool> red;
  for (long y = 1; y < 199; ++y) red.push_back(shown(10, y) == IColor::red());
  int runs = 0;
  for (std::size_t i = 0; i < red.size(); ++i) runs += red[i] && (i == 0 || !red[i - 1]);
  EXPECT_GT(runs, 20);  // dashed: 3 on, 3 off
  EXPECT_TRUE(red[0] || red[1] || red[2]);
  EXPECT_NE(shown(11, 180), IColor::red());
}

TEST_F(AudioViewTest, AnEmptyViewPaintsBlack) {
  makeView(200, 200);
  view->setPosition(10);
  view->invalidate();
  uitest::pumpUntilIdle();
  EXPECT_EQ(shown(10, 100), IColor::black());
  EXPECT_EQ(shown(199, 199), IColor::black());
}

// The worker draws into a picture of its own; only the window thread puts it
// in place, so a paint never meets a picture being replaced.
TEST_F(AudioViewTest, TheRenderedPictureIsInstalledOnTheWindowThread) {
  makeView(400, 200);
  OpenedWave wave(dir, "mono.wav", 1, std::vector<int16_t>(1000, 16384));
  show(wave);
  view->setVisibleRect(IRectangle(0, 0, 400, 200));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!view->isRenderIdle() && view->lastRenderReads() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(picture(5, 150), IColor::black());  // drawn, not yet installed
  ASSERT_TRUE(renderSettles(*view));
  EXPECT_EQ(picture(5, 150), IColor::yellow());
}

// Requests made while a render runs, or while the pool has no room, wait and
// run when a worker is free: none is lost, each view ends with its newest.
TEST_F(AudioViewTest, NoRenderRequestIsLost) {
  frame = std::make_unique<IFrameWindow>(kFrameId, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(800, 800)));
  IMultiCellCanvas canvas(2, frame.get(), frame.get());
  frame->setClient(&canvas);
  OpenedWave wave(dir, "long.wav", 1, spikes(441000, {{441000 - 1000, 32767}}));
  ASSERT_GE(wave.slot, 0);
  std::vector<std::unique_ptr<AudioView>> views;
  for (int i = 0; i < 32; ++i) {
    views.push_back(std::make_unique<AudioView>(100 + i, &canvas, &canvas));
    canvas.addToCell(views.back().get(), 1 + i % 4, 1 + i / 4);
  }
  for (int c = 1; c <= 4; ++c) canvas.setColumnWidth(c, 10, true);
  for (int r = 1; r <= 8; ++r) canvas.setRowHeight(r, 10, true);
  frame->show();
  uitest::pumpUntilIdle();
  for (auto& v : views) v->setAudio(wave.file(), wave.slot);
  for (auto& v : views) {
    v->setScale(1);
    v->setVisibleRect(IRectangle(0, 0, 200, 100));          // starts at once (or waits)
    v->setVisibleRect(IRectangle(440000 - 50, 0, 440000 + 150, 100));  // while the first runs
  }
  for (auto& v : views) ASSERT_TRUE(renderSettles(*v));
  for (std::size_t i = 0; i < views.size(); ++i) {
    const ISize size = views[i]->pictureSize();
    ASSERT_GT(size.width(), 60u) << i;
    EXPECT_EQ(GpiQueryPel(views[i]->pictureSpace(), IPoint(50, size.height() - 1)), IColor::yellow()) << i;
  }
  views.clear();
}

// reset, setAudio and the destructor each free the read buffer; it is freed
// once, whatever their order.
TEST_F(AudioViewTest, ResetAndShowInAnyOrderFreeTheBufferOnce) {
  makeView(200, 200);
  OpenedWave a(dir, "a.wav", 1, std::vector<int16_t>(1000));
  OpenedWave b(dir, "b.wav", 2, std::vector<int16_t>(2000));
  view->reset();
  view->setAudio(a.file(), a.slot);
  view->reset();
  view->reset();
  view->setAudio(b.file(), b.slot);
  view->setAudio(a.file(), a.slot);
  view->reset();
  view->setAudio(b.file(), b.slot);
  renderColumns(0, 200);
  view.reset();
  SUCCEED();
}

}  // namespace
