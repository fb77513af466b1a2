// The program's run as main makes it (build, show, run the loop) ending by
// itself at start-up: no sound card closes it after its message, no filter
// module leaves it running after its message until the user exits. The
// message boxes are answered by a script, so a hang is the loop not ending.

#include "engine/AudioMix.h"
#include "platform/audio/VirtualCard.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualCard.h"
#include "tests/ui/ProgramApplication.h"
#include "tests/ui/RunWatchdog.h"
#include "ui/Orvella.h"

#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
