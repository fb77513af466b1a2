// The program's run as main makes it (build, show, run the loop) ending by
// itself at start-up: no sound card closes it after its message, no filter
// module leaves it running after its message until the user exits. The
// message boxes are answered by a script, so a hang is the loop not ending.
// A signal to end the program ends the run while it records, keeping the
// take.

#include "engine/AudioFile.h"
#include "engine/AudioMix.h"
#include "platform/audio/VirtualCard.h"
#include "platform/base/IProfile.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualCard.h"
#include "tests/ui/ProgramApplication.h"
#include "tests/ui/RunWatchdog.h"
#include "ui/frame/Orvella.h"
#include "ui/workspace/AudioWorkspace.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace ids;

constexpr std::chrono::seconds kRunLimit{20};

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureProgramApplication(); }
  void TearDown() override {
    testsupport::clearAudioVariables();
    audio::resetAudioSystem();
  }

  // The run main makes once the run folder is the current directory; the
  // step runs inside the loop, as the user's first action.
  void runProgram(const char* what, const std::function<void(Orvella&)>& step = {}) {
    RunWatchdog watchdog(what, kRunLimit);
    bool shown = false;
    runMainFrame([&](Orvella& frame) {
      shown = true;
      if (step) uitest::postStep([&frame, step] { step(frame); });
    });
    EXPECT_TRUE(shown);
    // Closed and gone: the frame deleted itself, and with it the engine.
    uitest::pumpUntilIdle();
    EXPECT_EQ(uitest::findWindow(window::kMainFrame), nullptr);
    EXPECT_EQ(AudioMix::instance(), nullptr);
  }

  testsupport::ScratchFolder dir;
  uitest::ModalScript script;
};

TEST_F(ProgramRunTest, NoSoundCardShowsItsMessageAndRunReturns) {
  dir.copyModule(ORVELLA_RUN_DIR "/default.fil", "default.fil");
  testsupport::useVirtualCard({{"DEVICES", "0"}});
  script.answerMessageBox(IMessageBox::ok);
  runProgram("no sound card");
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, "There are no soundcards installed -- Closing");
  EXPECT_EQ(script.messageBoxes()[0].icon, IMessageBox::Icon::error);
}

TEST_F(ProgramRunTest, NoFilterModuleShowsItsMessageAndExitEndsTheRun) {
  testsupport::useVirtualCard({{"PACING", "fast"}});
  script.answerMessageBox(IMessageBox::ok);
  bool openAfterMessage = false;
  runProgram("no filter module", [&](Orvella& frame) {
    openAfterMessage = !frame.isClosed();
    uitest::chooseMenuItem(frame, command::kFileExit);
  });
  EXPECT_TRUE(openAfterMessage);
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, "There are no audio format filters available -- Check installation");
  EXPECT_EQ(script.messageBoxes()[0].icon, IMessageBox::Icon::error);
}

TEST_F(ProgramRunTest, ASignalWhileRecordingStopsTheTakeKeepsItAndEndsTheRun) {
  dir.copyModule(ORVELLA_RUN_DIR "/default.fil", "default.fil");
  const std::string input = dir.path("input.wav");
  ASSERT_TRUE(fixtures::writeSound(input, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050,
                                   fixtures::testSignal(22050 * 20, 2)));
  testsupport::useVirtualCard({{"PACING", "realtime"}, {"INPUT", input}});
  std::string take;
  std::uintmax_t recorded = 0;
  runProgram("a signal while recording", [&](Orvella& frame) {
    uitest::postStep([] {
      uitest::selectListRow(*uitest::findWindow(window::kRateList), 2);
      uitest::click(*uitest::findWindow(window::kApplyButton));
    });
    frame.audioWorkspace()->transport(TransportCode::Record);
    if (!frame.audioEngine()->isRecording() || !frame.audioEngine()->recordTarget()) return;
    take = frame.audioEngine()->recordTarget()->fileName();
    // Some of the input on disk before the signal.
    uitest::pumpUntil([&] { return std::filesystem::file_size(take) > 44 + 8192; }, 20000);
    recorded = std::filesystem::file_size(take);
    ::kill(::getpid(), SIGTERM);
  });
  ASSERT_FALSE(take.empty()) << "the recording did not start";
  EXPECT_GT(recorded, 44u + 8192u);
  // The take was finished, not cut off: a readable file with what was
  // recorded before the signal, and more.
  SF_INFO info{};
  SNDFILE* file = sf_open(take.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr) << take << ": " << sf_strerror(nullptr);
  sf_close(file);
  EXPECT_EQ(info.samplerate, 22050);
  EXPECT_GE(static_cast<std::uintmax_t>(info.frames) * info.channels * 2, recorded - 44);
  std::filesystem::remove(take);
  IProfile stored("orvmain.ini");
  EXPECT_TRUE(stored.containsApplication("windowpos"));
  EXPECT_TRUE(stored.containsApplication("windowsize"));
  EXPECT_TRUE(stored.containsApplication("infobar"));
}

}  // namespace
