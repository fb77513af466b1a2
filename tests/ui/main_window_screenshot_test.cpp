// Pictures of the main frame as the program builds it, to look at: menu bar,
// tool bar, the waveform and then the multitrack view with a file in it,
// control canvas and info bar, saved in the working folder.

#include "platform/audio/VirtualCard.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualCard.h"
#include "tests/ui/ProgramApplication.h"
#include "tests/ui/WaveformTestSupport.h"
#include "ui/frame/Orvella.h"
#include "ui/multitrack/MultitrackPort.h"
#include "ui/workspace/AudioWorkspace.h"
#include "ui/workspace/SharedViews.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace ids;

// Builds the main frame on a virtual card, opens one two-second WAV file in it and saves a picture
// of each of its two views. The file is opened once in the waveform view and again after a click
// has switched to the multitrack view. Each picture waits until the renders have settled and the
// event loop is idle, since an earlier one could catch a half-drawn waveform. The card is set up
// before the frame is built and put back only after the frame is gone.
TEST(MainWindowScreenshotTest, WaveformAndMultitrackViews) {
  ensureProgramApplication();
  const std::string pictures = std::filesystem::current_path().string();
  std::unique_ptr<Orvella> frame;
  {
    testsupport::ScratchFolder dir;
    dir.copyModule(ORVELLA_RUN_DIR "/default.fil", "default.fil");
    testsupport::useVirtualCard({{"PACING", "fast"}});
    frame.reset(buildMainFrame());
    frame->show();
    uitest::pumpUntilIdle();

    const std::size_t frames = 44100 * 2;
    std::vector<int16_t> samples(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
      const double t = static_cast<double>(f) / 44100.0;
      // Left fades with exp(-t): its envelope of 20000 is down to about 7358 after one second.
      // Right holds 10000 throughout, so the channels are easy to tell apart.
      samples[2 * f] = static_cast<int16_t>(20000 * std::exp(-t) * std::sin(2 * M_PI * 3 * t));
      samples[2 * f + 1] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 5 * t));
    }
    const std::string file = dir.path("take one.wav");
    fixtures::writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, samples);

    AudioWorkspace& workspace = *frame->audioWorkspace();
    ASSERT_EQ(frame->openFileByName(file), 0);
    ASSERT_NE(sharedAudioView, nullptr);
    ASSERT_TRUE(renderSettles(*sharedAudioView));
    uitest::pumpUntilIdle();
    EXPECT_EQ(workspace.getMode(), ViewKind::waveform);
    EXPECT_TRUE(workspace.controlCanvas().isVisible());
    EXPECT_TRUE(workspace.infoBar().isVisible());
    EXPECT_TRUE(uitest::savePicture(*frame, pictures + "/main_waveform.png"));

    uitest::click(*uitest::findWindow(window::kToolBarView));
    uitest::pumpUntilIdle();
    ASSERT_EQ(workspace.getMode(), ViewKind::multitrack);
    ASSERT_EQ(frame->openFileByName(file), 0);
    uitest::pumpUntilIdle();
    for (TrackStrip* strip : workspace.multitrackPort().strips()) ASSERT_TRUE(renderSettles(strip->audioView()));
    uitest::pumpUntilIdle();
    EXPECT_TRUE(workspace.controlCanvas().isVisible());
    EXPECT_TRUE(workspace.infoBar().isVisible());
    EXPECT_TRUE(uitest::savePicture(*frame, pictures + "/main_multitrack.png"));
    // Destroyed inside the block, so the frame goes before dir, the folder its file lies in.
    frame.reset();
  }
  testsupport::clearAudioVariables();
  audio::resetAudioSystem();
}

}  // namespace
