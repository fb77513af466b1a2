// The view changed from the window thread while its renders run on the pool:
// new files, resets, resizes, zooms and scrolls, and views destroyed with
// renders running or waiting. Run under the thread sanitizer.

#include "tests/ui/WaveformTestSupport.h"

#include "platform/ui/IFrameWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

TEST(RenderStressTest, ChangesOnTheWindowThreadNeverMeetARunningRender) {
  ensureApplication();
  ensureRenderPool();
  ASSERT_NE(defaultFilter(), nullptr);
  testsupport::TempFolder dir;
  OpenedWave mono(dir, "mono.wav", 1, fixtures::testSignal(200000, 1));
  OpenedWave stereo(dir, "stereo.wav", 2, fixtures::testSignal(150000, 2));
  OpenedWave three(dir, "three.wav", 3, fixtures::testSignal(50000, 3));
  const OpenedWave* waves[] = {&mono, &stereo, &three};
  for (const OpenedWave* wave : waves) ASSERT_GE(wave->slot, 0);

  std::mt19937 random(17);
  for (int round = 0; round < 6; ++round) {
    IFrameWindow frame(1, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(600, 200)));
    auto view = std::make_unique<AudioView>(16302, &frame, &frame);
    frame.setClient(view.get());
    frame.show();
    uitest::pumpUntilIdle();
    for (int step = 0; step < 150; ++step) {
      const OpenedWave& wave = *waves[random() % 3];
      switch (random() % 6) {
        case 0:
          view->setAudio(wave.file(), wave.slot);
          break;
        case 1:
          view->reset();
          break;
        case 2:
          frame.sizeTo(ISize(200 + random() % 600, 100 + random() % 200));
          break;
        case 3:
          view->zoom(random() % 6);
          break;
        default: {
          const long left = random() % 2000;
          view->setVisibleRect(IRectangle(left, 0, left + 600, 200));
          break;
        }
      }
      if (step % 7 == 0) uitest::pumpUntilIdle();
    }
    if (round % 2 == 0) {
      ASSERT_TRUE(renderSettles(*view));
    }
    view.reset();  // odd rounds: with renders running or waiting
  }
  uitest::pumpUntilIdle();
  // As the main frame does at the end: the workers end before the process does.
  delete ThreadPool::instance();
}

}  // namespace
