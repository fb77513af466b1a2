// The waveform and multitrack view modes through the real views, control
// canvas and info bar, headless, reached through the process-wide pointers
// as the workspace sets them; durationMs and the drive-space text as tables.

#include "tests/ui/MultitrackTestSupport.h"

#include "engine/AudioMix.h"
#include "engine/AudioSource.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IControls.h"
#include "ui/controls/ControlCanvas.h"
#include "ui/controls/InfoBar.h"
#include "ui/waveform/AudioPort.h"
#include "ui/workspace/MultitrackMode.h"
#include "ui/workspace/SharedViews.h"
#include "ui/workspace/ViewMode.h"
#include "ui/workspace/WaveformMode.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

namespace {

struct Duration {
  std::int64_t rate, count;
  std::int16_t channels, bytes;
  std::int64_t ms;
};

TEST(DurationMs, IsWholeSecondsIn64BitsAndZeroForAZeroDivisor) {
  for (const Duration& c : {Duration{44100, 66150, 1, 1, 1000},           // 1.5 s shows 1 s
                            Duration{44100, 44099, 1, 1, 0},
                            Duration{44100, 176400 * 3600, 2, 2, 3600000},  // one hour of 16-bit stereo
                            Duration{44100, 3000000000LL, 2, 2, 17006000},  // beyond 31 bits of bytes
                            Duration{44100, 4294967295LL, 2, 2, 24347000},  // the largest 32-bit length
                            Duration{0, 1000, 1, 1, 0}, Duration{44100, 1000, 0, 2, 0},
                            Duration{44100, 1000, 2, 0, 0}})
    EXPECT_EQ(durationMs(c.rate, c.count, c.channels, c.bytes), c.ms) << c.rate << " " << c.count;
}

TEST(FreeSpaceText, GivesWholeMiBAndTheBytesBelowThemDividedBy1000) {
  struct Case {
    double bytes;
    const char* text;
  };
  for (const Case& c : {Case{5000000, "4.805 MB free"}, Case{1073741823, "1023.1048 MB free"},
                        Case{1073741824, "1,0.0 MB free"}, Case{1610612736, "1,512.0 MB free"},
                        Case{3000000000.0, "2,813.24 MB free"}, Case{-1, "0.0 MB free"}})
    EXPECT_EQ(freeSpaceText(c.bytes), c.text) << c.bytes;
}

// The main waveform view with the canvas and the info bar below it, and the
// multitrack port, all published as the workspace publishes them.
class ViewModesTest : public ::testing::Test, public MultitrackFixture {
 protected:
  void SetUp() override {
    ASSERT_NE(defaultFilter(), nullptr);
    mainFrame = std::make_unique<IFrameWindow>(2, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(800, 300)));
    view = std::make_unique<AudioView>(ids::window::kAudioView, mainFrame.get(), mainFrame.get());
    canvas = std::make_unique<ControlCanvas>(ids::window::kControlCanvas, mainFrame.get(), mainFrame.get());
    infoBar = std::make_unique<InfoBar>(ids::window::kInfoBar, mainFrame.get(), mainFrame.get());
    infoBar->restore(nullptr);
    mainFrame->setClient(view.get());
    mainFrame->show();
    uitest::pumpUntilIdle();
    sharedAudioView = view.get();
    sharedControlCanvas = canvas.get();
    sharedInfoBar = infoBar.get();
    sharedMultitrackPort = port.get();
  }
  void TearDown() override {
    sharedAudioView = nullptr;
    sharedControlCanvas = nullptr;
    sharedInfoBar = nullptr;
    sharedMultitrackPort = nullptr;
    if (view) {
      const int slot = view->slot();
      view->reset();
      StreamTable::instance()->releaseFile(slot);
    }
  }
  // A 44,100 Hz file shown in the main view with its own source, as the
  // workspace opens it.
  AudioSource* show(int channels, std::size_t frames) {
    const std::string path = write("shown.wav", channels, fixtures::testSignal(frames, channels));
    const int slot = StreamTable::instance()->openFile(path, defaultFilter(), 1);
    view->setAudio(StreamTable::instance()->fileAt(slot), slot);
    return StreamTable::instance()->sourceFor(view->file());
  }
  std::string timeText() { return static_cast<IStaticText*>(canvas->windowWithId(ids::window::kTimeText))->text(); }
  std::string field(unsigned long id) { return static_cast<IEntryField*>(infoBar->windowWithId(id))->text(); }
  // The canvas's time grid by cell: row 2 the selection, row 3 the view;
  // columns 2 to 4 begin, end and length.
  std::string timeField(unsigned long column, unsigned long row) {
    auto* grid = static_cast<IMultiCellCanvas*>(canvas->windowWithId(ids::window::kTimeGrid));
    return static_cast<IEntryField*>(grid->windowInCell(column, row))->text();
  }
  // The engine reports 2 s played; the display adds the position offset.
  std::string displayAfterTwoSeconds() {
    canvas->dispatchNotificationEvent(INotificationEvent(AudioMix::timeId, *canvas, 2000ul));
    uitest::pumpUntilIdle();
    return timeText();
  }

  std::unique_ptr<IFrameWindow> mainFrame;
  std::unique_ptr<AudioView> view;
  std::unique_ptr<ControlCanvas> canvas;
  std::unique_ptr<InfoBar> infoBar;
  WaveformMode waveform;
  MultitrackMode multitrack;
};

TEST_F(ViewModesTest, CursorAtFrame66150Shows1000MsAndSeeksTheSource) {
  AudioSource* source = show(2, 88200);
  ASSERT_NE(source, nullptr);
  source->setPlayLimit(100);
  view->setPosition(66150);
  waveform.notify(AudioView::audioPositionId);
  EXPECT_EQ(canvas->position().milliseconds(), 1000u);
  EXPECT_EQ(timeText(), "0:00:01");
  EXPECT_EQ(source->start(), 66150u * 2);
  EXPECT_EQ(source->playLimit(), AudioSource::kNoLimit);
  EXPECT_EQ(displayAfterTwoSeconds(), "0:00:03");
}

TEST_F(ViewModesTest, RewindThenPlayStartsTheDisplayAtZero) {
  show(2, 88200);
  view->setPosition(66150);
  waveform.notify(AudioView::audioPositionId);
  waveform.transport(TransportCode::Rewind);
  EXPECT_EQ(view->position(), -1);
  waveform.transport(TransportCode::Play);
  EXPECT_FALSE(view->isEditable());
  EXPECT_EQ(canvas->position().milliseconds(), 0u);
  EXPECT_EQ(displayAfterTwoSeconds(), "0:00:02");
  waveform.transport(TransportCode::Stop);
  EXPECT_TRUE(view->isEditable());
}

// No file: no rate to divide by; the display starts at 0 and nothing plays.
TEST_F(ViewModesTest, PlayWithoutAFileShowsZeroAndPlaysNothing) {
  show(2, 441000);
  view->setPosition(44100 * 5);
  waveform.notify(AudioView::audioPositionId);
  const int slot = view->slot();
  view->reset();
  StreamTable::instance()->releaseFile(slot);
  view->setPosition(5000);  // a cursor with no file under it
  EXPECT_EQ(waveform.transport(TransportCode::Play), 0);
  EXPECT_EQ(canvas->position().milliseconds(), 0u);
  EXPECT_EQ(displayAfterTwoSeconds(), "0:00:02");
  for (int i = 0; i < StreamTable::kSlots; ++i) EXPECT_EQ(StreamTable::instance()->sources()[i]->isActive(), 0);
}

// The waveform view's cursor offset must not reach a recording's display nor
// that of the multitrack view's playback.
TEST_F(ViewModesTest, RecordingAndMultitrackPlayDisplayFromZero) {
  show(2, 441000);
  view->setPosition(44100 * 5);
  waveform.notify(AudioView::audioPositionId);
  ASSERT_EQ(displayAfterTwoSeconds(), "0:00:07");
  waveform.transport(TransportCode::Record);
  EXPECT_EQ(displayAfterTwoSeconds(), "0:00:02");

  waveform.notify(AudioView::audioPositionId);
  ASSERT_EQ(displayAfterTwoSeconds(), "0:00:07");
  ASSERT_EQ(load("track.wav"), 0);
  multitrack.transport(TransportCode::Play);
  EXPECT_EQ(displayAfterTwoSeconds(), "0:00:02");
  multitrack.transport(TransportCode::Stop);
}

TEST_F(ViewModesTest, SelectionSetsTheCanvasTimesAndAZeroEndLeavesTheSource) {
  AudioSource* source = show(2, 441000);
  view->setSelection({44100, 220500});
  waveform.notify(AudioView::audioSelectionId);
  EXPECT_EQ(canvas->selBegin().milliseconds(), 1000u);
  EXPECT_EQ(canvas->selEnd().milliseconds(), 5000u);
  EXPECT_EQ(source->start(), 44100u * 2);
  EXPECT_EQ(source->playLimit(), 220500u * 2);

  view->setSelection({0, 0});
  waveform.notify(AudioView::audioSelectionId);
  EXPECT_EQ(canvas->selBegin().milliseconds(), 0u);
  EXPECT_EQ(canvas->selEnd().milliseconds(), 0u);
  EXPECT_EQ(source->start(), 44100u * 2);
  EXPECT_EQ(source->playLimit(), 220500u * 2);
}

TEST_F(ViewModesTest, AFileSetFillsTheInfoBarAndTheViewTimes) {
  show(1, 66150);
  view->setVisibleRect(IRectangle(IPoint(0, 0), view->size()));
  waveform.notify(AudioView::audioSetId);
  EXPECT_EQ(field(ids::window::kPropertiesField), "44100Hz - 16Bit - Mono");
  EXPECT_EQ(field(ids::window::kTimeField), "0:00:01");
  EXPECT_NE(field(ids::window::kDriveSpaceField).find(" MB free"), std::string::npos);
  EXPECT_EQ(static_cast<IProgressIndicator*>(infoBar->windowWithId(ids::window::kMeter))->armTickOffset(), 99u);
  EXPECT_EQ(canvas->viewBegin().milliseconds(), 0u);
  EXPECT_EQ(canvas->viewEnd().milliseconds(), 1000u);
}

// A 1 Hz file of 5,000,000 frames lasts 5,000,000,000 ms, past 32 bits: its
// duration, the view and selection ends and a cursor that far show zero, as
// every time past the display's range does, never what is left after a wrap
// (195:50:32:52); a cursor time within the range still shows whole.
TEST_F(ViewModesTest, TimesPastTheDisplaysRangeShowZeroNeverWrapped) {
  const std::string path = dir.path("slow.wav");
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 1, std::vector<int16_t>(5000000)));
  const int slot = StreamTable::instance()->openFile(path, defaultFilter(), 1);
  ASSERT_GE(slot, 0);
  view->setAudio(StreamTable::instance()->fileAt(slot), slot);
  ASSERT_EQ(view->frameCount(), 5000000);
  canvas->setTimeFormat(TimeFormat::compactDisc);
  view->setVisibleRect(IRectangle(0, 0, 799, 100));  // frames up to 4,993,749 at 6,250 a column
  waveform.notify(AudioView::audioSetId);
  EXPECT_EQ(field(ids::window::kTimeField), "0:00:00:00");
  EXPECT_EQ(canvas->viewEnd().milliseconds(), 0u);
  EXPECT_EQ(timeField(3, 3), "0:00:00:00");
  EXPECT_EQ(timeField(4, 3), "0:00:00:00");

  view->setSelection({1000000, 5000000});
  waveform.notify(AudioView::audioSelectionId);
  EXPECT_EQ(timeField(2, 2), "277:46:40:00");
  EXPECT_EQ(canvas->selEnd().milliseconds(), 0u);
  EXPECT_EQ(timeField(3, 2), "0:00:00:00");
  EXPECT_EQ(timeField(4, 2), "0:00:00:00");

  struct Cursor {
    std::int32_t frame;
    const char* shown;
    std::uint32_t played;  // then reported by the engine
    const char* afterwards;
  };
  for (const Cursor& c : {Cursor{1431655, "397:40:55:00", 0, "397:40:55:00"},
                          Cursor{1400000, "388:53:20:00", 100000000, "0:00:00:00"},  // the sum is past the range
                          Cursor{4295000, "0:00:00:00", 2000, "0:00:00:00"}}) {
    SCOPED_TRACE(c.frame);
    view->setPosition(c.frame);
    waveform.notify(AudioView::audioPositionId);
    EXPECT_EQ(timeText(), c.shown);
    canvas->dispatchNotificationEvent(INotificationEvent(AudioMix::timeId, *canvas, static_cast<unsigned long>(c.played)));
    uitest::pumpUntilIdle();
    EXPECT_EQ(timeText(), c.afterwards);
  }
}

TEST_F(ViewModesTest, PropertiesTextNamesMonoOrStereo) {
  for (int channels : {1, 2, 4}) {
    const std::string path = write("p" + std::to_string(channels) + ".wav", channels,
                                   std::vector<int16_t>(441 * static_cast<std::size_t>(channels), 0));
    AudioFile file(defaultFilter());
    ASSERT_EQ(file.open(path), 0);
    EXPECT_EQ(WaveformMode::propertiesText(file),
              std::string("44100Hz - 16Bit - ") + (channels == 1 ? "Mono" : "Stereo"));
    file.close();
  }
}

// Coming back, each row is as its buttons show: M latched or another row's S latched mutes it.
TEST_F(ViewModesTest, LeavingTheMultitrackViewMutesEverySourceAndComingBackUnmutesThem) {
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) ASSERT_EQ(load(name), 0);
  uitest::click(panel(1).muteButton());
  multitrack.setActive(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel(i).source()->isMuted(), 1) << i;
  multitrack.setActive(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel(i).source()->isMuted(), i == 1 ? 1 : 0) << i;
  uitest::click(panel(3).soloButton());
  multitrack.setActive(0);
  multitrack.setActive(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel(i).source()->isMuted(), i == 3 ? 0 : 1) << i;
  uitest::click(panel(3).soloButton());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel(i).source()->isMuted(), i == 1 ? 1 : 0) << i;
  EXPECT_EQ(multitrack.isActive(), 1);

  AudioSource* shown = show(2, 4410);
  waveform.setActive(0);
  EXPECT_EQ(shown->isMuted(), 1);
  waveform.setActive(1);
  EXPECT_EQ(shown->isMuted(), 0);
}

TEST_F(ViewModesTest, SelectAllDoesNothingInTheMultitrackViewAndZoomReachesEveryRow) {
  ASSERT_EQ(load("z0.wav", 2, 441000), 0);
  ASSERT_EQ(load("z1.wav", 2, 441000), 0);
  show(2, 4410);
  multitrack.command(ids::command::kEditSelectAll);
  EXPECT_EQ(row(0).audioView().selection(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
  EXPECT_EQ(view->selection(), (std::pair<std::int32_t, std::int32_t>{0, 0}));
  const std::int32_t before0 = row(0).audioView().scale(), before1 = row(1).audioView().scale();
  multitrack.command(ids::command::kZoomCenter);
  EXPECT_LT(row(0).audioView().scale(), before0);
  EXPECT_LT(row(1).audioView().scale(), before1);
  waveform.command(ids::command::kEditSelectAll);
  EXPECT_EQ(view->selection().second, view->frameCount());
}

TEST_F(ViewModesTest, TimeNotificationOnAnotherThreadReturnsAtOnce) {
  AudioSource* source = show(2, 88200);
  view->setPosition(66150);
  std::thread audio([&] {
    EXPECT_EQ(waveform.notify(AudioMix::timeId), 0);
    EXPECT_EQ(multitrack.notify(AudioMix::timeId), 0);
  });
  audio.join();
  EXPECT_EQ(canvas->position().milliseconds(), 0u);
  EXPECT_EQ(source->start(), 0u);
}

}  // namespace
