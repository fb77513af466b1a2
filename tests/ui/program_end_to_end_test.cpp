// The program end to end, as a user works with it: two runs of the program
// in one scratch folder beside a copy of default.fil, on the virtual card in
// real time, every step through the real widgets (menus, keys, the Open
// dialog typed into, the recording dialog and the settings notebook clicked).
// The first run opens a file, plays it to its end (the card's capture is
// compared sample by sample with the file converted to 44,100 Hz), records
// two seconds of the card's input, changes the resampling setting, moves and
// resizes the frame and exits. The second run finds the frame where it was
// left, the file in the history, and the setting in the notebook and in what
// is played.
//
// The file is 22,050 Hz stereo: at 44,100 Hz the engine only copies samples,
// while at half the rate every output sample goes through the converter, so
// the comparison checks the converter the settings choose (linear by
// default, the small filter table after "Low Quality Filter").

#include "engine/AudioMix.h"
#include "engine/ConverterMethod.h"
#include "platform/audio/VirtualCard.h"
#include "platform/base/IProfile.h"
#include "platform/ui/IControls.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/ReferenceConverter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualCard.h"
#include "tests/ui/ProgramApplication.h"
#include "tests/ui/RunWatchdog.h"
#include "tests/ui/WaveformTestSupport.h"
#include "ui/controls/ControlCanvas.h"
#include "ui/frame/Orvella.h"
#include "ui/waveform/WavePanel.h"
#include "ui/workspace/AudioWorkspace.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ids;

// Generous: a run plays a second and records two in real time, on a
// machine that may be loaded.
constexpr std::chrono::seconds kRunLimit{180};
constexpr long kWaitMs = 60000;
constexpr int kSongRate = 22050;
constexpr std::size_t kSongFrames = kSongRate;  // one second
constexpr int kOutputRate = 44100;
constexpr int kTakeRate = 22050;
constexpr int kRateRow22050 = 2;  // "8000", "11025", "22050", "44100"
// Controls of the audio settings page, counted from the page's id.
constexpr unsigned long kInterpolateOffset = 8;
constexpr unsigned long kLowQualityOffset = 9;
// The audio settings page in the notebook, counted from 0.
constexpr unsigned long kAudioPageIndex = 1;
const IPoint kMovedTo(60, 50);
const ISize kResizedTo(700, 520);

std::string textOf(unsigned long id) {
  IWindow* window = uitest::findWindow(id);
  if (auto* field = dynamic_cast<IEntryField*>(window)) return field->text();
  if (auto* text = dynamic_cast<IStaticText*>(window)) return text->text();
  return "(none)";
}

// The seconds a time display in hours, minutes and seconds shows; -1 for
// any other text.
int shownSeconds(const std::string& text) {
  int h = 0, m = 0, s = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &rest) != 3) return -1;
  return (h * 60 + m) * 60 + s;
}

// A check box or radio button is clicked on its indicator, as a person does.
void clickIndicator(IWindow& button) { uitest::mouseClick(button, IPoint(8, button.size().height() / 2)); }

// What one stereo track at full volume plays: each sample scaled by
// 255 / 256 toward zero.
std::vector<int16_t> atFullVolume(std::vector<int16_t> stream) {
  for (int16_t& v : stream) v = static_cast<int16_t>(v * 255 / 256);
  return stream;
}

class ProgramEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureProgramApplication();
    dir.copyModule(ORVELLA_RUN_DIR "/default.fil", "default.fil");
    song = std::filesystem::current_path().string() + "/my song.wav";
    songSamples = fixtures::testSignal(kSongFrames, 2);
    ASSERT_TRUE(fixtures::writeSound(song, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kSongRate, songSamples));
    input = dir.path("input.wav");
    inputSamples = fixtures::testSignal(kTakeRate * 6, 2);
    for (int16_t& v : inputSamples) v = static_cast<int16_t>(v / 3);
    ASSERT_TRUE(fixtures::writeSound(input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kTakeRate, inputSamples));
  }
  void TearDown() override {
    testsupport::clearAudioVariables();
    audio::resetAudioSystem();
  }

  // One run of the program as main makes it, on the virtual card capturing
  // into `capture`. The user's steps run inside the loop; whatever they
  // leave running is stopped, and File > Exit ends the run.
  void runProgram(const char* what, const std::string& capture, const std::function<void(Orvella&)>& steps) {
    testsupport::useVirtualCard({{"PACING", "realtime"}, {"CAPTURE", capture}, {"INPUT", input}});
    uitest::ModalScript script;
    boxes = &script;
    {
      RunWatchdog watchdog(what, kRunLimit);
      bool shown = false;
      runMainFrame([&](Orvella& frame) {
        shown = true;
        uitest::postStep([&frame, &steps] {
          steps(frame);
          if (frame.audioEngine()->isRecording() || frame.audioEngine()->isPlaying()) {
            uitest::pressKey(frame, VK_ENTER);
            uitest::pumpUntilIdle();
          }
          uitest::chooseMenuItem(frame, command::kFileExit);
        });
      });
      EXPECT_TRUE(shown);
    }
    // Closed and gone: the frame deleted itself, and with it the engine.
    uitest::pumpUntilIdle();
    EXPECT_EQ(uitest::findWindow(window::kMainFrame), nullptr);
    EXPECT_EQ(AudioMix::instance(), nullptr);
    // Nothing went wrong that the program would have told the user.
    for (const uitest::ShownMessageBox& box : script.messageBoxes()) ADD_FAILURE() << "message: " << box.text;
    boxes = nullptr;
  }

  static AudioView& view(Orvella& frame) { return frame.audioWorkspace()->wavePanel().audioView(); }

  // Space plays; the run waits until the engine's end of playback has put
  // the transport back to stopped (Stop disabled again).
  static void playToTheEnd(Orvella& frame, const std::function<void()>& press) {
    IWindow* stop = uitest::findWindow(window::kStopButton);
    ASSERT_NE(stop, nullptr);
    press();
    uitest::pumpUntilIdle();
    ASSERT_TRUE(uitest::pumpUntil([&] { return !frame.audioEngine()->isPlaying() && !stop->isEnabled(); }, kWaitMs))
        << "playback did not end";
  }

  // The card's capture holds the stream, then silence up to the end of the
  // last buffer.
  static void expectPlayed(const std::string& capture, const std::vector<int16_t>& expected) {
    const fixtures::SoundContents played = fixtures::readWithSndfile(capture);
    ASSERT_TRUE(played.ok) << capture;
    ASSERT_EQ(played.channels, 2);
    ASSERT_EQ(played.sampleRate, kOutputRate);
    ASSERT_GE(played.samples.size(), expected.size());
    ASSERT_LT(played.samples.size(), expected.size() + static_cast<std::size_t>(kOutputRate));
    for (std::size_t i = 0; i < played.samples.size(); ++i)
      ASSERT_EQ(played.samples[i], i < expected.size() ? expected[i] : 0)
          << "frame " << i / 2 << (i % 2 ? " right" : " left");
  }

  std::vector<int16_t> converted(const ConverterMethod& method) const {
    return atFullVolume(
        reference::convertInterleaved(songSamples, 2, static_cast<double>(kOutputRate) / kSongRate, method));
  }

  // Options > Settings, the audio page's tab, then the step; the notebook is
  // closed by the step's Apply or Cancel.
  static void inAudioSettings(Orvella& frame, const std::function<void(IWindow& notebookFrame)>& step) {
    bool ran = false;
    uitest::chooseMenuItem(frame, command::kOptionsSettings);
    uitest::postStep([&] {
      IWindow* settings = uitest::findWindow(window::kSettings);
      auto* notebook = settings ? dynamic_cast<INotebook*>(settings->windowWithId(window::kSettingsNotebook)) : nullptr;
      if (!notebook) return;
      notebook->turnToPage(kAudioPageIndex);
      uitest::pumpUntilIdle();
      ran = true;
      step(*settings);
    });
    uitest::pumpUntilIdle();
    EXPECT_TRUE(ran) << "the notebook did not open";
    IWindow* settings = uitest::findWindow(window::kSettings);
    EXPECT_TRUE(!settings || !settings->isVisible()) << "the notebook stayed open";
  }
  static IRadioButton& audioPageRadio(IWindow& notebookFrame, unsigned long offset) {
    return *dynamic_cast<IRadioButton*>(notebookFrame.windowWithId(window::kAudioSettingsPage + offset));
  }

  testsupport::ScratchFolder dir;
  std::string song, input;
  std::vector<int16_t> songSamples, inputSamples;
  uitest::ModalScript* boxes = nullptr;
};

TEST_F(ProgramEndToEndTest, OpenPlayRecordChangeASettingExitAndComeBack) {
  const std::string firstCapture = dir.path("first run.wav");
  const std::string secondCapture = dir.path("second run.wav");
  runProgram("first run", firstCapture, [&](Orvella& frame) {
    // File > Open, the name typed into the dialog's field, Enter.
    boxes->actInFileDialog([] {
      uitest::typeTextInModal("my song.wav");
      uitest::pressKeyInModal(VK_NEWLINE);
    });
    uitest::chooseMenuItem(frame, command::kFileOpen);
    uitest::pumpUntilIdle();
    ASSERT_EQ(boxes->fileDialogs().size(), 1u);
    ASSERT_EQ(frame.title(), "Orvella - " + song);
    ASSERT_NE(view(frame).file(), nullptr);
    EXPECT_EQ(view(frame).file()->fileName(), song);
    EXPECT_TRUE(renderSettles(view(frame)));
    EXPECT_EQ(textOf(window::kPropertiesField), "22050Hz - 16Bit - Stereo");
    EXPECT_EQ(textOf(window::kTimeField), "0:00:01");

    // Space plays it to its end, converted by linear interpolation (no
    // setting stored yet).
    playToTheEnd(frame, [&] { uitest::pressKey(frame, VK_SPACE); });
    expectPlayed(firstCapture, converted(converter::kLinear));

    // Ctrl+Space: the recording dialog, 22050 chosen in its list, Apply.
    std::string chosenRate;
    uitest::pressKey(frame, VK_SPACE, AF_CONTROL);
    uitest::postStep([&] {
      IWindow* rates = uitest::findWindow(window::kRateList);
      IWindow* apply = uitest::findWindow(window::kApplyButton);
      if (!rates || !apply) return;
      uitest::selectListRow(*rates, kRateRow22050);
      chosenRate = textOf(window::kRateField);
      uitest::click(*apply);
    });
    uitest::pumpUntilIdle();
    EXPECT_EQ(chosenRate, "22050");
    ASSERT_TRUE(frame.audioEngine()->isRecording());
    // Two seconds on the time display, then keypad Enter stops.
    ASSERT_TRUE(uitest::pumpUntil([] { return shownSeconds(textOf(window::kTimeText)) >= 2; }, kWaitMs))
        << textOf(window::kTimeText);
    uitest::pressKey(frame, VK_ENTER);
    uitest::pumpUntilIdle();
    ASSERT_FALSE(frame.audioEngine()->isRecording());

    // The take replaced the song in the view; it holds the card's input.
    AudioFile* take = view(frame).file();
    ASSERT_NE(take, nullptr);
    ASSERT_NE(take->fileName(), song);
    EXPECT_TRUE(renderSettles(view(frame)));
    const fixtures::SoundContents taken = fixtures::readWithSndfile(take->fileName());
    ASSERT_TRUE(taken.ok);
    EXPECT_EQ(taken.sampleRate, kTakeRate);
    ASSERT_EQ(taken.channels, 2);
    const std::size_t takeFrames = taken.samples.size() / 2;
    // At least what the display showed; the slack is the window thread's
    // delay between showing two seconds and handling the key.
    EXPECT_GE(takeFrames, 2u * kTakeRate);
    EXPECT_LT(takeFrames, 4u * kTakeRate);
    ASSERT_LE(taken.samples.size(), inputSamples.size());
    for (std::size_t i = 0; i < taken.samples.size(); ++i)
      ASSERT_EQ(taken.samples[i], inputSamples[i]) << "sample " << i;
    EXPECT_EQ(textOf(window::kPropertiesField), "22050Hz - 16Bit - Stereo");
    EXPECT_EQ(shownSeconds(textOf(window::kTimeField)), static_cast<int>(takeFrames / kTakeRate));

    // Options > Settings: "Low Quality Filter" on the audio page, Apply.
    inAudioSettings(frame, [](IWindow& settings) {
      clickIndicator(audioPageRadio(settings, kLowQualityOffset));
      uitest::click(*settings.windowWithId(window::kApplyButton));
    });

    // The frame moved and resized, then File > Exit (by runProgram).
    frame.moveTo(kMovedTo);
    frame.sizeTo(kResizedTo);
    uitest::pumpUntilIdle();
  });

  runProgram("second run", secondCapture, [&](Orvella& frame) {
    EXPECT_EQ(frame.position(), kMovedTo);
    EXPECT_EQ(frame.size(), kResizedTo);
    // The history holds the opened file (a take is no file the user
    // opened), and its item opens it.
    EXPECT_EQ(frame.fileHistory()[0], song);
    for (int slot = 1; slot < Orvella::kHistorySlots; ++slot) EXPECT_EQ(frame.fileHistory()[slot], "") << slot;
    EXPECT_EQ(frame.mainMenu().itemText(command::kFileHistoryFirst), "~0 " + song);
    uitest::chooseMenuItem(frame, command::kFileHistoryFirst);
    uitest::pumpUntilIdle();
    ASSERT_EQ(frame.title(), "Orvella - " + song);
    ASSERT_NE(view(frame).file(), nullptr);
    EXPECT_EQ(view(frame).file()->fileName(), song);

    // The notebook shows the setting as it was left; Cancel.
    inAudioSettings(frame, [](IWindow& settings) {
      EXPECT_TRUE(audioPageRadio(settings, kLowQualityOffset).isSelected());
      EXPECT_FALSE(audioPageRadio(settings, kInterpolateOffset).isSelected());
      uitest::click(*settings.windowWithId(window::kCancelButton));
    });

    // The Play button plays it through the small filter table now.
    playToTheEnd(frame, [] { uitest::click(*uitest::findWindow(window::kPlayButton)); });
    expectPlayed(secondCapture, converted(converter::kSmall));
  });
}

}  // namespace
