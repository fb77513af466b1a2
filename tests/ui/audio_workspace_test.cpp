// The workspace through the real views, control canvas and info bar inside a
// plain frame with the program's menu bar, the real engine on the virtual
// card and WAV files opened through default.fil of the run folder: every
// transport road, opening and closing, the view switches, the engine's posts
// and the three connections, with their failures.

#include "tests/ui/MultitrackTestSupport.h"

#include "engine/AudioMix.h"
#include "engine/AudioSource.h"
#include "engine/DeviceInstance.h"
#include "engine/FilterManager.h"
#include "platform/audio/Mci.h"
#include "platform/audio/VirtualCard.h"
#include "platform/base/IProfile.h"
#include "platform/os/CriticalSection.h"
#include "platform/os/Files.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IMenu.h"
#include "platform/ui/INotebook.h"
#include "tests/support/Environment.h"
#include "tests/support/VirtualCard.h"
#include "ui/frame/Orvella.h"
#include "ui/recording/RecordingWindow.h"
#include "ui/settings/AudioSettingsPage.h"
#include "ui/settings/Settings.h"
#include "ui/workspace/AudioWorkspace.h"
#include "ui/workspace/SharedViews.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace ids::window;

// Counts the engine's playback-ended posts before the workspace handles them.
class CountingWorkspace : public AudioWorkspace {
 public:
  using AudioWorkspace::AudioWorkspace;
  int ended = 0;

 protected:
  bool command(ICommandEvent& event) override {
    if ((event.commandId() & 0xffff) == ids::command::kPlaybackEnded) ++ended;
    return AudioWorkspace::command(event);
  }
};

std::string textOf(unsigned long id) {
  auto* field = dynamic_cast<IEntryField*>(uitest::findWindow(id));
  return field ? field->text() : "(none)";
}

// The control canvas's selection fields (row 2 of its time grid): begin, end
// and length; two of them share an id, so they are found by their cells.
std::array<std::string, 3> selectionFields(ControlCanvas& canvas) {
  auto* grid = static_cast<IMultiCellCanvas*>(canvas.windowWithId(ids::window::kTimeGrid));
  auto text = [&](unsigned long column) { return static_cast<IEntryField*>(grid->windowInCell(column, 2))->text(); };
  return {text(2), text(3), text(4)};
}

// Every sample of the file through a reader of its own.
std::vector<int16_t> readAll(AudioFile& file) {
  std::vector<int16_t> samples;
  HandlePlace place = file.clone();
  if (!place) return samples;
  std::vector<int16_t> chunk(16384);
  for (int got; (got = file.read(place, chunk.data(), static_cast<long>(chunk.size()))) > 0;)
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got);
  file.closeClone(place);
  return samples;
}

class AudioWorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(defaultFilter(), nullptr); }

  // The program's set-up in the frame's order: engine, workspace, menu
  // settings; realtime pacing unless asked.
  void start(const std::string& pacing = "realtime") {
    ensureProgramApplication();
    ensureRenderPool();
    input = dir.path("input.wav");
    inputSamples = fixtures::testSignal(22050 * 4, 2);
    ASSERT_TRUE(fixtures::writeSound(input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, inputSamples));
    testsupport::useVirtualCard({{"PACING", pacing}, {"INPUT", input}});
    frame = std::make_unique<IFrameWindow>(kMainFrame, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(800, 600)));
    menu = std::make_unique<IMenuBar>(ids::menu::kMain, frame.get());
    profile = std::make_unique<IProfile>(dir.path("orvmain.ini"));
    engine = std::make_unique<AudioMix>();
    ASSERT_EQ(engine->init(profile.get()), 0);
    filters.currentModule = defaultFilter();
    sharedFilterManager = &filters;
    workspace = std::make_unique<CountingWorkspace>(frame.get(), frame.get());
    workspace->restoreSettings(profile.get());
    workspace->handleNotificationsFor(*engine);
    workspace->setMode(ViewKind::waveform);
    frame->show();
    uitest::pumpUntilIdle();
  }
  void TearDown() override {
    if (engine) engine->stopPlayback(StopNotice::silent, DeviceRelease::release);
    if (workspace) {
      for (TrackStrip* strip : workspace->multitrackPort().strips()) renderSettles(strip->audioView());
      renderSettles(view());
    }
    workspace.reset();
    if (engine) engine->shutdown();
    engine.reset();
    menu.reset();
    frame.reset();
    sharedFilterManager = nullptr;
    testsupport::clearAudioVariables();
    audio::resetAudioSystem();
  }

  AudioView& view() { return workspace->wavePanel().audioView(); }
  std::string write(const std::string& name, std::size_t frames = 44100, int16_t level = 1000) {
    const std::string path = dir.path(name);
    fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::vector<int16_t>(frames * 2, level));
    return path;
  }
  void open(const std::string& path) { ASSERT_EQ(workspace->openFile(path, defaultFilter()), 0); }
  AudioSource* shownSource() { return StreamTable::instance()->sourceFor(view().file()); }
  bool enabled(unsigned long id) { return uitest::findWindow(id)->isEnabled(); }

  // Record through the dialog as the user answers it: the rate list's row
  // (-1: none), then Apply; or Cancel.
  void record(int rateRow = 2, bool apply = true) {
    uitest::postStep([=] {
      if (rateRow >= 0) uitest::selectListRow(*uitest::findWindow(kRateList), rateRow);
      uitest::click(*uitest::findWindow(apply ? kApplyButton : kCancelButton));
    });
    workspace->transport(TransportCode::Record);
  }
  bool recordedSome(std::int64_t bytes = 200000) {
    AudioFile* take = engine->recordTarget();
    return uitest::pumpUntil([&] { return take && os::fileSize(take->fileName()) > bytes; }, 20000);
  }

  testsupport::TempFolder dir;
  std::string input;
  std::vector<int16_t> inputSamples;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<IMenuBar> menu;
  std::unique_ptr<IProfile> profile;
  std::unique_ptr<AudioMix> engine;
  FilterManager filters;
  std::unique_ptr<CountingWorkspace> workspace;
};

TEST_F(AudioWorkspaceTest, PublishesItsWindowsAndShowsTheWaveformView) {
  start();
  EXPECT_EQ(sharedAudioView, &view());
  EXPECT_EQ(sharedAudioPort, &workspace->audioPort());
  EXPECT_EQ(sharedMultitrackPort, &workspace->multitrackPort());
  EXPECT_EQ(sharedInfoBar, &workspace->infoBar());
  EXPECT_EQ(sharedControlCanvas, &workspace->controlCanvas());
  EXPECT_EQ(frame->client(), &workspace->audioPort());
  EXPECT_EQ(workspace->currentMode(), &workspace->waveformMode());
  EXPECT_TRUE(workspace->infoBar().isVisible());
  EXPECT_TRUE(workspace->controlCanvas().isVisible());
}

// Under the view the control canvas, then the info bar at the bottom, in
// pale gray; the picture is for a person to look at.
TEST_F(AudioWorkspaceTest, TheCanvasAndTheInfoBarSitUnderTheView) {
  start();
  open(write("shown.wav", 44100 * 2, 8000));
  ASSERT_TRUE(renderSettles(view()));
  uitest::pumpUntilIdle();
  const IRectangle port = workspace->audioPort().rect(), canvas = workspace->controlCanvas().rect(),
                   info = workspace->infoBar().rect();
  EXPECT_LE(canvas.top(), port.bottom());
  EXPECT_LE(info.top(), canvas.bottom());
  EXPECT_EQ(info.bottom(), 0);
  EXPECT_EQ(info.height(), workspace->infoBar().minimumSize().height());
  EXPECT_EQ(canvas.height(), workspace->controlCanvas().minimumSize().height());
  EXPECT_EQ(workspace->infoBar().backgroundColor(), IColor::paleGray());
  EXPECT_FALSE(workspace->multitrackPort().isVisible());  // not over the waveform view
  EXPECT_TRUE(uitest::savePicture(*frame, "audio_workspace.png"));
  workspace->setMode(ViewKind::multitrack);
  EXPECT_TRUE(workspace->multitrackPort().isVisible());
  EXPECT_FALSE(workspace->audioPort().isVisible());
  EXPECT_TRUE(uitest::savePicture(*frame, "audio_workspace_multitrack.png"));
}

TEST_F(AudioWorkspaceTest, ViewSwitchesAndTheSequenceViewShowsTheWaveformView) {
  start();
  struct Step {
    int how;  // 0..2 setMode, 3 toggleMode
    ViewKind mode;
    bool multitrack;
  };
  for (const Step& s : {Step{1, ViewKind::multitrack, true}, Step{2, ViewKind::waveform, false},
                        Step{3, ViewKind::multitrack, true}, Step{3, ViewKind::waveform, false},
                        Step{3, ViewKind::multitrack, true}, Step{0, ViewKind::waveform, false}}) {
    if (s.how == 3) workspace->toggleMode();
    else workspace->setMode(static_cast<ViewKind>(s.how));
    EXPECT_EQ(workspace->getMode(), s.mode) << s.how;
    EXPECT_EQ(frame->client(), s.multitrack ? static_cast<IWindow*>(&workspace->multitrackPort())
                                            : static_cast<IWindow*>(&workspace->audioPort()));
    EXPECT_EQ(workspace->multitrackMode().isActive(), s.multitrack ? 1 : 0);
    EXPECT_EQ(workspace->waveformMode().isActive(), s.multitrack ? 0 : 1);
  }
}

TEST_F(AudioWorkspaceTest, PlayWhilePlayingRestartsFromTheStart) {
  start();
  open(write("long.wav", 44100 * 20));
  workspace->transport(TransportCode::Play);
  ASSERT_TRUE(engine->isPlaying());
  AudioSource* source = shownSource();
  ASSERT_NE(source, nullptr);
  // The read-ahead thread counts inside the process-wide lock.
  auto samplesRead = [&] {
    os::CritSecGuard guard;
    return source->samplesRead();
  };
  ASSERT_TRUE(uitest::pumpUntil([&] { return samplesRead() > 44100 * 2 * 2; }, 20000));
  workspace->transport(TransportCode::Play);
  EXPECT_TRUE(engine->isPlaying());
  // Positioned at the start again: what was read is one ring's fill at most.
  EXPECT_LE(samplesRead(), static_cast<std::uint32_t>(44100 * 2 * 3 + 16384));
}

TEST_F(AudioWorkspaceTest, PauseWhileStoppedTogglesOnlyTheEnginesFlag) {
  start();
  const bool play = enabled(kPlayButton), stop = enabled(kStopButton), pause = enabled(kPauseButton);
  workspace->transport(TransportCode::Pause);
  EXPECT_TRUE(engine->isPaused());
  EXPECT_FALSE(engine->isPlaying());
  EXPECT_EQ(enabled(kPlayButton), play);
  EXPECT_EQ(enabled(kStopButton), stop);
  EXPECT_EQ(enabled(kPauseButton), pause);
  workspace->transport(TransportCode::Pause);
  EXPECT_FALSE(engine->isPaused());
}

TEST_F(AudioWorkspaceTest, RecordInTheWaveformViewThenStopShowsTheRecordedFile) {
  start("fast");
  open(write("shown.wav", 44100 * 4));
  ASSERT_TRUE(renderSettles(view()));
  view().setSelection({100, 2000});
  workspace->controlCanvas().setSelBegin(IMMTime::fromMilliseconds(100));
  workspace->controlCanvas().setSelEnd(IMMTime::fromMilliseconds(2000));
  record();
  ASSERT_TRUE(engine->isRecording());
  EXPECT_FALSE(engine->isPlaying());  // the waveform view records only
  ASSERT_TRUE(recordedSome());
  AudioFile* take = engine->recordTarget();
  workspace->transport(TransportCode::Stop);
  EXPECT_FALSE(engine->isRecording());
  ASSERT_EQ(view().file(), take);
  EXPECT_EQ(view().slot(), StreamTable::instance()->indexOf(take));
  EXPECT_EQ(take->sampleRate(), 22050);
  EXPECT_EQ(take->channels(), 2);
  const std::vector<int16_t> recorded = readAll(*take);
  ASSERT_GT(recorded.size(), 1000u);
  for (std::size_t i = 0; i < recorded.size(); ++i)
    ASSERT_EQ(recorded[i], i < inputSamples.size() ? inputSamples[i] : 0) << "sample " << i;
  EXPECT_EQ(workspace->controlCanvas().selBegin().milliseconds(), 0u);
  EXPECT_EQ(workspace->controlCanvas().selEnd().milliseconds(), 0u);
  EXPECT_EQ(view().selection(), std::make_pair(0, 0));
  EXPECT_EQ(textOf(kPropertiesField), "22050Hz - 16Bit - Stereo");
  ASSERT_TRUE(renderSettles(view()));
}

// In real time, so that the tracks cannot end before the Stop.
TEST_F(AudioWorkspaceTest, RecordInTheMultitrackViewPlaysTheTracksAndStopEndsBoth) {
  start();
  workspace->setMode(ViewKind::multitrack);
  for (int i = 0; i < 3; ++i) open(write("t" + std::to_string(i) + ".wav", 44100 * 30));
  record();
  ASSERT_TRUE(engine->isRecording());
  EXPECT_TRUE(engine->isPlaying());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(workspace->multitrackPort().strips()[i]->sourceSettings().source()->isActive(), 1);
  ASSERT_TRUE(recordedSome(20000));
  AudioFile* take = engine->recordTarget();
  const std::string takeName = take->fileName();
  workspace->transport(TransportCode::Stop);
  EXPECT_FALSE(engine->isRecording());
  EXPECT_FALSE(engine->isPlaying());
  uitest::pumpUntilIdle();
  EXPECT_EQ(workspace->ended, 0);
  for (TrackStrip* strip : workspace->multitrackPort().strips()) EXPECT_NE(strip->audioView().file(), take);
  // The take's slot is free again; the file stays on disk.
  EXPECT_FALSE(take->hasMainHandle());
  EXPECT_GT(os::fileSize(takeName), 44);
  os::deleteFile(takeName);
}

TEST_F(AudioWorkspaceTest, OpeningAFileDuringARecordingEndsIt) {
  start("fast");
  record();
  ASSERT_TRUE(engine->isRecording());
  ASSERT_TRUE(recordedSome());
  const std::string other = write("other.wav");
  open(other);
  EXPECT_FALSE(engine->isRecording());
  ASSERT_NE(view().file(), nullptr);
  EXPECT_EQ(view().file()->fileName(), other);
}

TEST_F(AudioWorkspaceTest, RecordWhileRecordingDoesNothing) {
  start("fast");
  record();
  ASSERT_TRUE(engine->isRecording());
  AudioFile* take = engine->recordTarget();
  bool dialogShown = false;
  uitest::postStep([&] {
    if (auto* dialog = dynamic_cast<RecordingWindow*>(uitest::findWindow(kRecordingWindow))) {
      dialogShown = true;
      dialog->dismiss(0);
    }
  });
  workspace->transport(TransportCode::Record);
  uitest::pumpUntilIdle();
  EXPECT_FALSE(dialogShown);
  EXPECT_TRUE(engine->isRecording());
  EXPECT_EQ(engine->recordTarget(), take);
}

// The record thread writes into a file of the table, which the workspace
// deletes: the take ends first and stays on disk.
TEST_F(AudioWorkspaceTest, DestroyedWhileRecordingEndsTheTakeFirst) {
  start("fast");
  record();
  ASSERT_TRUE(recordedSome());
  const std::string takeName = engine->recordTarget()->fileName();
  workspace.reset();
  EXPECT_FALSE(engine->isRecording());
  EXPECT_GT(os::fileSize(takeName), 200000);
  os::deleteFile(takeName);
}

TEST_F(AudioWorkspaceTest, ACancelledDialogChangesNothing) {
  start("fast");
  const bool play = enabled(kPlayButton), record_ = enabled(kRecordButton);
  record(-1, false);
  EXPECT_FALSE(engine->isRecording());
  EXPECT_EQ(enabled(kPlayButton), play);
  EXPECT_EQ(enabled(kRecordButton), record_);
  EXPECT_EQ(StreamTable::instance()->openFile(write("a.wav"), defaultFilter(), 0), 0);  // no slot was taken
  StreamTable::instance()->releaseFile(0);
}

TEST_F(AudioWorkspaceTest, AFailedRecordingStartReleasesItsSlotAndSaysSo) {
  start("fast");
  filters.currentModule = nullptr;  // no filter can create the take
  const bool play = enabled(kPlayButton), record_ = enabled(kRecordButton);
  uitest::ModalScript script;
  script.answerMessageBox(IMessageBox::ok);
  record();
  EXPECT_FALSE(engine->isRecording());
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, "The recording could not be started");
  EXPECT_EQ(enabled(kPlayButton), play);
  EXPECT_EQ(enabled(kRecordButton), record_);
  EXPECT_EQ(StreamTable::instance()->openFile(write("a.wav"), defaultFilter(), 0), 0);  // the slot is free again
  StreamTable::instance()->releaseFile(0);
}

// The file system takes only so much of the take: the recording stops there
// as Stop stops it (controls stopped, the take shown with what went in) and
// the user is told why.
struct WriteFailureCase {
  const char* name;
  std::int64_t dataBytes;  // of samples the file system takes
  std::int64_t freeBytes;  // what it reports then
  const char* message;
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class AudioWorkspaceWriteFailureTest : public AudioWorkspaceTest,
                                       public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(AudioWorkspaceWriteFailureTest, ATakeThatCannotBeWrittenStopsAndSaysWhy) {
  const WriteFailureCase& c = GetParam();
  os::setFreeBytesOverride([&](const std::string&) { return c.freeBytes; });
  testsupport::ScopedEnvironment limit("ORVELLA_WRITE_LIMIT", std::to_string(44 + c.dataBytes));
  start();
  uitest::ModalScript script;
  script.answerMessageBox(IMessageBox::ok);
  record();
  ASSERT_TRUE(uitest::pumpUntil([&] { return !script.messageBoxes().empty(); }, 10000));
  os::setFreeBytesOverride({});
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, c.message);
  EXPECT_EQ(script.messageBoxes()[0].icon, IMessageBox::Icon::error);
  EXPECT_EQ(script.messageBoxes()[0].buttons, IMessageBox::Buttons::ok);
  EXPECT_FALSE(engine->isRecording());
  EXPECT_FALSE(enabled(kStopButton));
  EXPECT_TRUE(enabled(kRecordButton));

  AudioFile* take = engine->recordTarget();
  ASSERT_NE(take, nullptr);
  ASSERT_EQ(view().file(), take);
  EXPECT_EQ(textOf(kPropertiesField), "22050Hz - 16Bit - Stereo");
  EXPECT_EQ(static_cast<std::int64_t>(take->length()), c.dataBytes);
  EXPECT_EQ(os::fileSize(take->fileName()), 44 + c.dataBytes);
  const std::vector<int16_t> recorded = readAll(*take);
  ASSERT_EQ(static_cast<std::int64_t>(recorded.size()) * 2, c.dataBytes);
  for (std::size_t i = 0; i < recorded.size(); ++i) ASSERT_EQ(recorded[i], inputSamples[i]) << "sample " << i;
  ASSERT_TRUE(renderSettles(view()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioWorkspaceWriteFailureTest,
    ::testing::Values(WriteFailureCase{"DiskFull", 0, 0,
                                       "Recording stopped: the disk is full. The part recorded so far has been kept."},
                      WriteFailureCase{"WriteError", 100000, std::int64_t{1} << 40,
                                       "Recording stopped: the recording could not be written to the disk. The part "
                                       "recorded so far has been kept."}),
    [](const auto& info) { return std::string(info.param.name); });

// A post that finds the take already stopped by the user still says why the
// take is short; one from an earlier take leaves a running recording alone.
TEST_F(AudioWorkspaceTest, AWriteFailurePostAfterStopOnlyTellsAndAStaleOneIsIgnored) {
  start("fast");
  uitest::ModalScript script;
  script.answerMessageBox(IMessageBox::ok);
  workspace->postEvent(WM_COMMAND, ids::command::kRecordingWriteFailed,
                       static_cast<std::uintptr_t>(RecordWriteFailure::diskFull));
  uitest::pumpUntilIdle();
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text,
            "Recording stopped: the disk is full. The part recorded so far has been kept.");
  record();
  ASSERT_TRUE(engine->isRecording());
  workspace->postEvent(WM_COMMAND, ids::command::kRecordingWriteFailed,
                       static_cast<std::uintptr_t>(RecordWriteFailure::writeError));
  uitest::pumpUntilIdle();
  EXPECT_TRUE(engine->isRecording());
  EXPECT_EQ(script.messageBoxes().size(), 1u);
  workspace->transport(TransportCode::Stop);
}

TEST_F(AudioWorkspaceTest, RecordWithAFullTableShowsMessage201) {
  start("fast");
  const std::string path = write("a.wav", 100);
  for (int i = 0; i < StreamTable::kSlots; ++i) ASSERT_EQ(StreamTable::instance()->openFile(path, defaultFilter(), 0), i);
  uitest::ModalScript script;
  script.answerMessageBox(IMessageBox::ok);
  record();
  EXPECT_FALSE(engine->isRecording());
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, "There are no streams available - Trying closing some files");
}

TEST_F(AudioWorkspaceTest, OpeningWithAFullTableOrAFailingOpenShowsAMessageAndShowsNothing) {
  start();
  const std::string path = write("a.wav", 100);
  for (ViewKind mode : {ViewKind::waveform, ViewKind::multitrack}) {
    workspace->setMode(mode);
    for (int i = 0; i < StreamTable::kSlots; ++i)
      ASSERT_EQ(StreamTable::instance()->openFile(path, defaultFilter(), 0), i);
    uitest::ModalScript script;
    script.answerMessageBox(IMessageBox::ok);
    script.answerMessageBox(IMessageBox::ok);
    EXPECT_EQ(workspace->openFile(path, defaultFilter()), -1);
    for (int i = 0; i < StreamTable::kSlots; ++i) StreamTable::instance()->releaseFile(i);
    EXPECT_EQ(workspace->openFile(dir.path("missing.wav"), defaultFilter()), -1);
    ASSERT_EQ(script.messageBoxes().size(), 2u) << static_cast<int>(mode);
    EXPECT_EQ(script.messageBoxes()[0].text, "There are no streams available - Trying closing some files");
    EXPECT_EQ(script.messageBoxes()[1].text, "This file does not exist or is not understood by Orvella");
    EXPECT_EQ(view().file(), nullptr);
    EXPECT_EQ(view().slot(), -1);
    EXPECT_EQ(workspace->multitrackPort().anyEmpty(), 1);
    for (TrackStrip* strip : workspace->multitrackPort().strips()) ASSERT_EQ(strip->isEmpty(), 1);
    // The failed open's slot was released: the next open takes slot 0.
    EXPECT_EQ(StreamTable::instance()->openFile(path, defaultFilter(), 0), 0);
    StreamTable::instance()->releaseFile(0);
  }
}

// With Loop Mode checked every loaded track loops, the new one included;
// unchecked through the menu's own path, none does.
TEST_F(AudioWorkspaceTest, LoopModeMakesEveryLoadedTrackLoopOnOpen) {
  start();
  sharedMenuBar = menu.get();
  workspace->setMode(ViewKind::multitrack);
  menu->checkItem(ids::command::kOptionsLoopMode);
  open(write("a.wav"));
  auto loopOf = [&](int row) { return workspace->multitrackPort().strips()[row]->sourceSettings().source()->loop(); };
  EXPECT_EQ(loopOf(0), 1);
  open(write("b.wav"));
  EXPECT_EQ(loopOf(0), 1);
  EXPECT_EQ(loopOf(1), 1);
  workspace->transport(TransportCode::LoopToggle);
  menu->uncheckItem(ids::command::kOptionsLoopMode);
  EXPECT_EQ(loopOf(0), 0);
  EXPECT_EQ(loopOf(1), 0);
  open(write("c.wav"));
  EXPECT_EQ(loopOf(0), 0);
  EXPECT_EQ(loopOf(1), 0);
  EXPECT_EQ(loopOf(2), 0);
  // In the waveform view the shown file follows it as before.
  workspace->setMode(ViewKind::waveform);
  menu->checkItem(ids::command::kOptionsLoopMode);
  open(write("d.wav"));
  EXPECT_EQ(shownSource()->loop(), 1);
  sharedMenuBar = nullptr;
}

TEST_F(AudioWorkspaceTest, DriveSpaceLowIsShownOnceUntilTheNextStop) {
  start();
  uitest::ModalScript script;
  for (int i = 0; i < 2; ++i) script.answerMessageBox(IMessageBox::enter);
  auto post = [&] {
    workspace->postEvent(WM_COMMAND, ids::command::kDriveSpaceLow, 0);
    uitest::pumpUntilIdle();
  };
  post();
  post();
  EXPECT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(workspace->lowDiskWarned(), 1);
  workspace->transport(TransportCode::Stop);
  EXPECT_EQ(workspace->lowDiskWarned(), 0);
  post();
  ASSERT_EQ(script.messageBoxes().size(), 2u);
  EXPECT_EQ(script.messageBoxes()[1].text, "Warning - hard drive space is low!");
  EXPECT_EQ(script.messageBoxes()[1].icon, IMessageBox::Icon::warning);
  workspace->closeFile();
  EXPECT_EQ(workspace->lowDiskWarned(), 0);
}

TEST_F(AudioWorkspaceTest, PlaybackEndedStopsTheTransport) {
  start("fast");
  open(write("short.wav", 4410));
  workspace->transport(TransportCode::Play);
  ASSERT_TRUE(uitest::pumpUntil([&] { return workspace->ended == 1; }, 20000));
  EXPECT_FALSE(engine->isPlaying());
  EXPECT_TRUE(view().isEditable());  // the mode's Stop ran
}

TEST_F(AudioWorkspaceTest, CanvasButtonsMapToTheirTransportCodes) {
  start();
  open(write("long.wav", 44100 * 20));
  AudioSource* source = shownSource();
  ASSERT_NE(source, nullptr);
  // Play in ring, to start, to end and fast forward: nothing.
  for (unsigned long id : {kPlayInRingButton, kToStartButton, kToEndButton, kFastForwardButton}) {
    uitest::findWindow(id)->enable();
    uitest::click(*uitest::findWindow(id));
    uitest::pumpUntilIdle();
    EXPECT_FALSE(engine->isPlaying()) << id;
    EXPECT_EQ(source->loop(), 0) << id;
  }
  // Loop: toggled, then played; again: back, and played again.
  for (int loop : {1, 0}) {
    uitest::click(*uitest::findWindow(kLoopButton));
    uitest::pumpUntilIdle();
    EXPECT_EQ(source->loop(), loop);
    EXPECT_TRUE(engine->isPlaying());
  }
  uitest::click(*uitest::findWindow(kPauseButton));
  EXPECT_TRUE(engine->isPaused());
  uitest::click(*uitest::findWindow(kStopButton));
  EXPECT_FALSE(engine->isPlaying());
  uitest::click(*uitest::findWindow(kPlayButton));
  EXPECT_TRUE(engine->isPlaying());
}

// Zoom buttons reach the current mode; a style change of the canvas (here a
// new time format) rewrites the info bar's duration in that format.
TEST_F(AudioWorkspaceTest, ZoomButtonsAndStyleChangesReachTheMode) {
  start();
  open(write("a.wav", 44100 * 3));
  ASSERT_TRUE(renderSettles(view()));
  const std::int32_t scale = view().scale();
  uitest::click(*uitest::findWindow(ids::command::kZoomCenter));
  EXPECT_LT(view().scale(), scale);
  ASSERT_TRUE(renderSettles(view()));
  EXPECT_EQ(textOf(kTimeField), "0:00:03");
  workspace->controlCanvas().postEvent(WM_COMMAND, ids::command::kTimeFormatSmpte30, 0);
  uitest::pumpUntilIdle();
  EXPECT_EQ(textOf(kTimeField), workspace->controlCanvas().formatTime(IMMTime::fromMilliseconds(3000)));
  EXPECT_NE(textOf(kTimeField), "0:00:03");
}

// Selecting the whole file, by double click or from the Edit menu, shows its
// times in the selection fields as a drag does, and plays it from a stop;
// during playback the playing source is left alone.
TEST_F(AudioWorkspaceTest, SelectAllShowsTheWholeFileInTheSelectionFields) {
  struct Case {
    const char* road;
    bool playing;
  };
  start("fast");
  const std::string path = write("three.wav", 44100 * 3);
  for (const Case& c : {Case{"double click", false}, Case{"menu", false}, Case{"double click while playing", true}}) {
    SCOPED_TRACE(c.road);
    open(path);
    ASSERT_TRUE(renderSettles(view()));
    uitest::mousePress(view(), IPoint(100, 50));
    uitest::mouseMove(view(), IPoint(500, 50));
    uitest::mouseRelease(view(), IPoint(500, 50));
    uitest::pumpUntilIdle();
    using Fields = std::array<std::string, 3>;
    ASSERT_EQ(selectionFields(workspace->controlCanvas()), (Fields{"0:00:00", "0:00:01", "0:00:01"}));
    AudioSource* source = shownSource();
    ASSERT_NE(source, nullptr);
    const std::uint32_t limit = source->playLimit();
    if (c.playing) workspace->transport(TransportCode::Play);
    if (c.road[0] == 'm') workspace->AudioWorkspace::command(ids::command::kEditSelectAll);
    else uitest::mouseDoubleClick(view(), IPoint(50, 50));
    uitest::pumpUntilIdle();
    EXPECT_EQ(view().selection(), std::make_pair(0, 44100 * 3));
    EXPECT_EQ(selectionFields(workspace->controlCanvas()), (Fields{"0:00:00", "0:00:03", "0:00:03"}));
    EXPECT_EQ(source->playLimit(), c.playing ? limit : 44100u * 3 * 2);
    workspace->transport(TransportCode::Stop);
    ASSERT_TRUE(renderSettles(view()));
  }
}

TEST_F(AudioWorkspaceTest, TheDeviceLostWhilePlayingPausesAndRegainedResumes) {
  start();
  open(write("long.wav", 44100 * 20));
  workspace->transport(TransportCode::Play);
  ASSERT_NE(workspace->deviceConnection(), nullptr);
  audio::virtualcard::takeDevice(1);
  ASSERT_TRUE(uitest::pumpUntil([&] { return engine->isPaused(); }));
  audio::virtualcard::returnDevice(1);
  ASSERT_TRUE(uitest::pumpUntil([&] { return !engine->isPaused(); }));
  EXPECT_TRUE(engine->isPlaying());
}

// The reset deletes the instances the connection observed; it follows to
// the new ones (and the address sanitizer sees no freed instance touched).
TEST_F(AudioWorkspaceTest, TheDeviceConnectionFollowsAnEngineReset) {
  start();
  open(write("long.wav", 44100 * 20));
  workspace->transport(TransportCode::Play);
  DeviceConnection* connection = workspace->deviceConnection();
  ASSERT_NE(connection, nullptr);
  engine->reset();
  EXPECT_EQ(workspace->deviceConnection(), connection);
  EXPECT_EQ(connection->device(), engine->playDevice());
  workspace->transport(TransportCode::Play);
  audio::virtualcard::takeDevice(1);
  ASSERT_TRUE(uitest::pumpUntil([&] { return engine->isPaused(); }));
  audio::virtualcard::returnDevice(1);
  ASSERT_TRUE(uitest::pumpUntil([&] { return !engine->isPaused(); }));
  engine->reset();
  workspace.reset();  // lets go of the instance it holds
}

// The settings' Apply that changes the "Use default" choice resets the
// engine while a file plays: the transport is idle afterwards, as after Stop,
// and the next Play starts the file as from a stop.
TEST_F(AudioWorkspaceTest, AnApplyThatResetsTheEngineWhilePlayingLeavesTheTransportStopped) {
  start();
  profile->addOrReplaceElementWithKey("UseDefaults", 0L, "AudioSettings");
  profile->addOrReplaceElementWithKey("NumBuffers", "8", "AudioSettings");
  profile->addOrReplaceElementWithKey("BufferSize", 16384L, "AudioSettings");
  open(write("long.wav", 44100 * 20));
  ControlCanvas& canvas = workspace->controlCanvas();
  uitest::click(*uitest::findWindow(kPlayButton));
  ASSERT_TRUE(engine->isPlaying());
  ASSERT_TRUE(uitest::pumpUntil([&] { return canvas.position().milliseconds() > 300; }));

  auto* settings = new Settings(ids::window::kSettings, IWindow::desktopWindow(), nullptr, profile.get());
  uitest::pumpUntilIdle();
  dynamic_cast<INotebook&>(*settings->windowWithId(ids::window::kSettingsNotebook)).turnToPage(1);
  uitest::pumpUntilIdle();
  IWindow* audioPage = nullptr;
  for (IWindow* child : settings->children())
    if (dynamic_cast<AudioSettingsPage*>(child)) audioPage = child;
  ASSERT_NE(audioPage, nullptr);
  IWindow& useDefault = *audioPage->windowWithId(ids::window::kAudioSettingsPage + 2);
  uitest::mouseClick(useDefault, IPoint(8, useDefault.size().height() / 2));
  ASSERT_TRUE(dynamic_cast<ICheckBox&>(useDefault).isSelected());
  uitest::click(*settings->windowWithId(kApplyButton));  // closes and deletes the notebook
  uitest::pumpUntilIdle();

  EXPECT_FALSE(engine->isPlaying());
  EXPECT_FALSE(enabled(kStopButton));
  EXPECT_FALSE(enabled(kPauseButton));
  EXPECT_TRUE(enabled(kPlayButton));
  EXPECT_TRUE(enabled(kRecordButton));
  EXPECT_TRUE(view().isEditable());
  EXPECT_EQ(shownSource()->isActive(), 0);

  uitest::click(*uitest::findWindow(kPlayButton));
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_TRUE(enabled(kStopButton));
  EXPECT_TRUE(enabled(kPauseButton));
  EXPECT_FALSE(view().isEditable());
  // From the start again, and the display follows it.
  EXPECT_EQ(canvas.position().milliseconds(), 0u);
  ASSERT_TRUE(uitest::pumpUntil([&] { return canvas.position().milliseconds() > 300; }));
  uitest::click(*uitest::findWindow(kStopButton));
  EXPECT_FALSE(engine->isPlaying());
}

// The multitrack view plays its tracks while it records. The playback keeps
// a clock of its own, here held back by a pause of a second, yet the display
// shows the recording's time alone: it never goes back, and it counts the
// paused second too.
TEST_F(AudioWorkspaceTest, WhileRecordingTheDisplayFollowsTheRecordingAlone) {
  start();
  workspace->setMode(ViewKind::multitrack);
  open(write("track.wav", 44100 * 30));
  ControlCanvas& canvas = workspace->controlCanvas();
  canvas.setTimeFormat(TimeFormat::compactDisc);  // frames of 1/75 second
  record();
  ASSERT_TRUE(engine->isRecording());
  ASSERT_TRUE(engine->isPlaying());
  const auto started = std::chrono::steady_clock::now();
  auto shownMs = [&] {
    const auto* text = dynamic_cast<IStaticText*>(uitest::findWindow(kTimeText));
    unsigned h = 0, m = 0, sec = 0, frame = 0;
    EXPECT_EQ(std::sscanf(text->text().c_str(), "%u:%u:%u:%u", &h, &m, &sec, &frame), 4) << text->text();
    return ((h * 60 + m) * 60 + sec) * 1000 + frame * 1000 / 75;
  };
  std::vector<unsigned> shown;
  auto watchFor = [&](int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    uitest::pumpUntil([&] {
      shown.push_back(shownMs());
      return std::chrono::steady_clock::now() >= until;
    }, ms + 5000);
  };
  watchFor(300);
  uitest::click(*uitest::findWindow(kPauseButton));
  ASSERT_TRUE(engine->isPaused());
  watchFor(1000);
  uitest::click(*uitest::findWindow(kPauseButton));
  ASSERT_FALSE(engine->isPaused());
  watchFor(800);
  const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  workspace->transport(TransportCode::Stop);
  for (std::size_t i = 1; i < shown.size(); ++i) ASSERT_GE(shown[i], shown[i - 1]) << "at sample " << i;
  // Within a few recording buffers of the time that passed, pause included.
  EXPECT_GT(static_cast<long>(shown.back()), static_cast<long>(elapsedMs) - 600);
  if (AudioFile* take = engine->recordTarget()) os::deleteFile(take->fileName());
}

TEST_F(AudioWorkspaceTest, APlayRequestTheEngineRefusesShowsAMessage) {
  start();
  open(write("long.wav", 44100 * 20));
  DeviceInstance* play = engine->playDevice();
  play->close();
  ASSERT_EQ(play->open(0, 1, 4, 32L << 20, &AudioMix::mixerEvent), 0u);
  ASSERT_NE(play->setup(16, 44100, 2), 0u);
  uitest::ModalScript script;
  script.answerMessageBox(IMessageBox::ok);
  workspace->transport(TransportCode::Play);
  EXPECT_FALSE(engine->isPlaying());
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, "The sound card could not be set up for playback");
  EXPECT_TRUE(view().isEditable());
}

TEST_F(AudioWorkspaceTest, CloseFileEmptiesTheView) {
  start();
  open(write("a.wav"));
  workspace->transport(TransportCode::Play);
  const int slot = view().slot();
  ASSERT_GE(slot, 0);
  workspace->closeFile();
  EXPECT_FALSE(engine->isPlaying());
  EXPECT_EQ(view().file(), nullptr);
  EXPECT_FALSE(StreamTable::instance()->fileAt(slot)->hasMainHandle());
  EXPECT_EQ(textOf(kPropertiesField), "");
}

// Open, Close and Stop after a recording stop the view's render before its
// file closes: rounds of replacing a file whose render has just started.
TEST_F(AudioWorkspaceTest, ReplacingAFileWhileItRendersIsSafe) {
  start("fast");
  const std::string path = write("long.wav", 44100 * 30, 3000);
  for (int round = 0; round < 8; ++round) {
    open(path);
    view().zoom(AudioView::zoomIn);
    if (round % 2) workspace->closeFile();
  }
  // The whole of a long file renders while the recording starts and stops.
  open(write("longer.wav", 44100 * 120, 3000));
  record();
  ASSERT_TRUE(engine->isRecording());
  workspace->transport(TransportCode::Stop);
  ASSERT_NE(view().file(), nullptr);
  os::deleteFile(view().file()->fileName());
}

}  // namespace
