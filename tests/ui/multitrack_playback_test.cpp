// The multitrack view end to end: files loaded into rows, their panels set
// through the real widgets, Play through the view mode and the real engine
// on the virtual card in fast pacing, and the captured mix compared sample
// by sample with the rows' files at their panel settings. Also rows closed
// and replaced while their views render and the engine plays.

#include "tests/ui/MultitrackTestSupport.h"

#include "engine/AudioMix.h"
#include "engine/AudioSource.h"
#include "platform/audio/VirtualCard.h"
#include "platform/base/IHandlers.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/IProfile.h"
#include "platform/ui/IMenu.h"
#include "tests/support/VirtualCard.h"
#include "ui/frame/Orvella.h"
#include "ui/workspace/MultitrackMode.h"
#include "ui/workspace/SharedViews.h"
#include "ui/workspace/ViewMode.h"
#include "ui/workspace/WaveformMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>
#include <cstdio>
#include <filesystem>

namespace {

// Counts the engine's playback-ended posts; window thread.
class EndLog : public ICommandHandler {
 public:
  EndLog() { handleEventsFor(&window); }
  ~EndLog() override { stopHandlingEventsFor(&window); }
  int ended = 0;
  IObjectWindow window;

 protected:
  bool command(ICommandEvent& event) override {
    if (event.commandId() == ids::command::kPlaybackEnded) ++ended;
    return true;
  }
};

class MultitrackPlaybackTest : public ::testing::Test, public MultitrackFixture {
 protected:
  void SetUp() override {
    ASSERT_NE(defaultFilter(), nullptr);
    capture = dir.path("MIX.wav");
    testsupport::useVirtualCard({{"PACING", "fast"}, {"CAPTURE", capture}});
    profile = std::make_unique<IProfile>(dir.path("orvmain.ini"));
    ASSERT_EQ(engine.init(profile.get()), 0);
    engine.setNotifyWindow(&ends.window);
    sharedMultitrackPort = port.get();
  }
  void TearDown() override {
    engine.shutdown();
    sharedMultitrackPort = nullptr;
    testsupport::clearAudioVariables();
    audio::resetAudioSystem();
  }
  // As the workspace plays: the engine stopped, the mode starts every row, the engine starts.
  void play() {
    engine.stopPlayback(StopNotice::silent, DeviceRelease::keep);
    mode.transport(TransportCode::Play);
    engine.startPlayback();
  }
  // Plays every row to its end; what the card played (the capture closed
  // with the engine's shut-down).
  fixtures::SoundContents playedToTheEnd() {
    play();
    EXPECT_TRUE(uitest::pumpUntil([&] { return ends.ended > 0; }, 60000)) << "playback never ended";
    return capturedMix();
  }
  fixtures::SoundContents capturedMix() {
    engine.shutdown();
    return fixtures::readWithSndfile(capture);
  }

  std::string capture;
  std::unique_ptr<IProfile> profile;
  EndLog ends;
  AudioMix engine;
  MultitrackMode mode;
};

TEST_F(MultitrackPlaybackTest, TheMixIsTheRowsFilesAtTheirPanelSettings) {
  const std::size_t frames = 30000;
  std::vector<std::vector<int16_t>> signals;
  for (int i = 0; i < 3; ++i) {
    std::vector<int16_t> s = fixtures::testSignal(frames, 2);
    for (int16_t& v : s) v = static_cast<int16_t>(v / (i + 2));
    signals.push_back(s);
    const int slot = open(write("row" + std::to_string(i) + ".wav", 2, s));
    ASSERT_EQ(port->loadFirstEmpty(StreamTable::instance()->fileAt(slot), slot), 0);
  }
  mode.setActive(1);  // entering the view unmutes every row first
  uitest::click(panel(0).muteButton());
  panel(1).balanceSpin().setText("");
  uitest::typeText(panel(1).balanceSpin(), "128");
  uitest::click(panel(2).leftButton());
  panel(2).volumeSpin().setText("");
  uitest::typeText(panel(2).volumeSpin(), "100");
  uitest::pumpUntilIdle();
  ASSERT_EQ(panel(0).source()->isMuted(), 1);

  const fixtures::SoundContents played = playedToTheEnd();
  ASSERT_TRUE(played.ok);
  ASSERT_EQ(played.channels, 2);
  ASSERT_GE(played.samples.size(), frames * 2);
  // Row 2 muted; row 2's left at balance 128 (127 of 256); row 3's left at 100.
  for (std::size_t f = 0; f < played.samples.size() / 2; ++f) {
    long left = 0, right = 0;
    if (f < frames) {
      left = signals[1][2 * f] * 127 / 256 + signals[2][2 * f] * 100 / 256;
      right = signals[1][2 * f + 1] * 255 / 256 + signals[2][2 * f + 1] * 255 / 256;
    }
    ASSERT_EQ(played.samples[2 * f], std::clamp(left, -32768L, 32767L)) << "frame " << f << " left";
    ASSERT_EQ(played.samples[2 * f + 1], std::clamp(right, -32768L, 32767L)) << "frame " << f << " right";
  }
}

// What the user does before Play, and which of three rows are then heard:
// a row plays exactly when its buttons show it playing, however the view
// was left and entered and the solo latched and released.
enum class Step { MuteRow0, SoloRow1, SoloRow2, Leave, Enter, ReloadRow0, ReloadRow2 };
struct MuteCase {
  const char* name;
  std::vector<Step> steps;
  std::array<bool, 3> heard;
};
void PrintTo(const MuteCase& c, std::ostream* out) { *out << c.name; }

class MultitrackMuteTest : public MultitrackPlaybackTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(MultitrackMuteTest, ARowIsHeardExactlyWhenItsButtonsShowItPlaying) {
  const std::size_t frames = 20000;
  std::vector<std::vector<int16_t>> signals;
  for (int i = 0; i < 3; ++i) {
    std::vector<int16_t> s = fixtures::testSignal(frames, 2);
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = static_cast<int16_t>(s[k] / (i + 2) + (k % 7) * (i + 1));
    signals.push_back(s);
    const int slot = open(write("m" + std::to_string(i) + ".wav", 2, s));
    ASSERT_EQ(port->loadFirstEmpty(StreamTable::instance()->fileAt(slot), slot), 0);
  }
  mode.setActive(1);
  for (const Step step : GetParam().steps) {
    switch (step) {
      case Step::MuteRow0: uitest::click(panel(0).muteButton()); break;
      case Step::SoloRow1: uitest::click(panel(1).soloButton()); break;
      case Step::SoloRow2: uitest::click(panel(2).soloButton()); break;
      case Step::Leave: mode.setActive(0); break;
      case Step::Enter: mode.setActive(1); break;
      case Step::ReloadRow0:
      case Step::ReloadRow2: {
        // The same signal again, from a file of its own, into a row already loaded.
        const int row = step == Step::ReloadRow0 ? 0 : 2;
        const int slot = open(write("again" + std::to_string(row) + ".wav", 2, signals[row]));
        ASSERT_EQ(port->loadInto(row, StreamTable::instance()->fileAt(slot), slot), 0);
        break;
      }
    }
    uitest::pumpUntilIdle();
  }

  const fixtures::SoundContents played = playedToTheEnd();
  ASSERT_TRUE(played.ok);
  ASSERT_EQ(played.channels, 2);
  ASSERT_GE(played.samples.size(), frames * 2);
  const std::array<bool, 3> heard = GetParam().heard;
  for (std::size_t k = 0; k < played.samples.size(); ++k) {
    long expected = 0;
    for (int i = 0; i < 3; ++i)
      if (heard[i] && k < frames * 2) expected += signals[i][k] * 255 / 256;
    ASSERT_EQ(played.samples[k], std::clamp(expected, -32768L, 32767L)) << "sample " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultitrackMuteTest,
    ::testing::Values(
        MuteCase{"MutedRowStaysSilentWhenTheViewIsEntered", {Step::MuteRow0, Step::Leave, Step::Enter}, {false, true, true}},
        MuteCase{"SoloKeptAcrossLeavingAndEntering", {Step::SoloRow1, Step::Leave, Step::Enter}, {false, true, false}},
        MuteCase{"SoloReleasedGivesBackEachRowsOwnMute", {Step::MuteRow0, Step::SoloRow2, Step::SoloRow2}, {false, true, true}},
        MuteCase{"SoloReleasedAfterReentering", {Step::MuteRow0, Step::SoloRow1, Step::Leave, Step::Enter, Step::SoloRow1},
                 {false, true, true}},
        MuteCase{"LeftViewSilencesEveryRow", {Step::Leave}, {false, false, false}},
        MuteCase{"AFileLoadedUnderALatchedMuteIsSilent", {Step::MuteRow0, Step::ReloadRow0}, {false, true, true}},
        MuteCase{"AFileLoadedBesideASoloIsSilent", {Step::SoloRow1, Step::ReloadRow2}, {false, true, false}}),
    [](const ::testing::TestParamInfo<MuteCase>& info) { return std::string(info.param.name); });

// Loop Mode as it is heard: rows of three lengths, loaded one after the
// other; a looping row repeats its file without a gap, the others end.
enum class LoopStep { Check, LoadRows, LeaveAndEnter, TurnOff };
struct LoopCase {
  const char* name;
  std::vector<LoopStep> steps;
  bool loops;
};
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class MultitrackLoopTest : public MultitrackPlaybackTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(MultitrackLoopTest, EveryRowLoopsExactlyWhileLoopModeIsChecked) {
  IMenuBar menu(ids::menu::kMain, frame.get());
  sharedMenuBar = &menu;
  const std::size_t lengths[3] = {3000, 4000, 5000};
  std::vector<std::vector<int16_t>> signals;
  for (int i = 0; i < 3; ++i) {
    std::vector<int16_t> s = fixtures::testSignal(lengths[i], 2);
    for (int16_t& v : s) v = static_cast<int16_t>(v / 4);
    signals.push_back(s);
  }
  mode.setActive(1);
  for (const LoopStep step : GetParam().steps) {
    switch (step) {
      case LoopStep::Check: menu.checkItem(ids::command::kOptionsLoopMode); break;
      case LoopStep::LoadRows:
        for (int i = 0; i < 3; ++i) {
          const int slot = open(write("loop" + std::to_string(i) + ".wav", 2, signals[i]));
          ASSERT_EQ(port->loadFirstEmpty(StreamTable::instance()->fileAt(slot), slot), 0);
        }
        break;
      case LoopStep::LeaveAndEnter:
        mode.setActive(0);
        mode.setActive(1);
        break;
      case LoopStep::TurnOff:  // as the menu item does it
        mode.transport(TransportCode::LoopToggle);
        menu.uncheckItem(ids::command::kOptionsLoopMode);
        break;
    }
  }
  sharedMenuBar = nullptr;

  const std::size_t compared = 3 * lengths[2];
  play();
  auto capturedFrames = [&] {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(capture, error);
    return error ? 0 : (bytes > 44 ? (bytes - 44) / 4 : 0);
  };
  ASSERT_TRUE(uitest::pumpUntil([&] { return ends.ended > 0 || capturedFrames() >= compared + 8192; }, 60000));
  engine.stopPlayback(StopNotice::silent, DeviceRelease::release);
  const fixtures::SoundContents played = capturedMix();
  ASSERT_TRUE(played.ok);
  ASSERT_GE(played.samples.size(), GetParam().loops ? compared * 2 : lengths[2] * 2);
  for (std::size_t f = 0; f < played.samples.size() / 2 && f < compared; ++f) {
    for (int c = 0; c < 2; ++c) {
      long expected = 0;
      for (int i = 0; i < 3; ++i) {
        if (f < lengths[i]) expected += signals[i][2 * f + c] * 255 / 256;
        else if (GetParam().loops) expected += signals[i][2 * (f % lengths[i]) + c] * 255 / 256;
      }
      ASSERT_EQ(played.samples[2 * f + c], std::clamp(expected, -32768L, 32767L)) << "frame " << f << " channel " << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultitrackLoopTest,
    ::testing::Values(LoopCase{"CheckedBeforeTheRowsAreLoaded", {LoopStep::Check, LoopStep::LoadRows}, true},
                      LoopCase{"CheckedInTheOtherViewThenEntered",
                               {LoopStep::LoadRows, LoopStep::Check, LoopStep::LeaveAndEnter}, true},
                      LoopCase{"TurnedOffAfterLoading", {LoopStep::Check, LoopStep::LoadRows, LoopStep::TurnOff}, false}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// The sources stop and the views' renders end before the table closes the
// rows' files, while the engine plays and the views render.
TEST_F(MultitrackPlaybackTest, RowsClosedAndReplacedWhilePlayingAndRendering) {
  const std::string longFile = write("long.wav", 2, fixtures::testSignal(44100 * 20, 2));
  for (int i = 0; i < 4; ++i) {
    const int slot = open(longFile);
    ASSERT_EQ(port->loadFirstEmpty(StreamTable::instance()->fileAt(slot), slot), 0);
  }
  play();
  for (int round = 0; round < 12; ++round) {
    const int row = round % 4;
    // Replaced, then the render it starts is cut short by an empty.
    const int slot = open(longFile);
    ASSERT_EQ(port->loadInto(row, StreamTable::instance()->fileAt(slot), slot), 0);
    MultitrackFixture::row(row).audioView().zoom(AudioView::zoomIn);
    uitest::chooseMenuItem(panel(row).popUpMenu(), ids::command::kTrackPanelClose);
    uitest::pumpUntilIdle();
    EXPECT_EQ(MultitrackFixture::row(row).isEmpty(), 1);
    const int again = open(longFile);
    ASSERT_EQ(port->loadInto(row, StreamTable::instance()->fileAt(again), again), 0);
    if (round % 3 == 0) play();
  }
  engine.stopPlayback(StopNotice::silent, DeviceRelease::release);
  for (TrackStrip* strip : port->strips()) ASSERT_TRUE(renderSettles(strip->audioView()));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(panel(i).title(), "long.wav");
}

}  // namespace
