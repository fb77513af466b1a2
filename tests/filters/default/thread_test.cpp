/*
 * Reads one file through four clones on four threads while a fifth thread keeps opening, testing
 * and closing the same file. Each clone belongs to a single thread, and the threads share only an
 * atomic failure counter, which is judged after all of them have been joined. The clones and the
 * original handle are closed after that.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "tests/filters/default/FilterModule.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// As in playback: every reader holds its own clone of one opened file and
// reads it on its own thread, while the window thread opens other files.
TEST(DefaultFilterThreads, ClonesReadInParallel) {
  const FilterModule& f = defaultFilter();
  testsupport::TempFolder dir;
  const std::string path = dir.path("s.wav");
  const auto signal = fixtures::testSignal(30000, 2);
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, signal));
  const OpenedInput main = openInput(path);
  ASSERT_NE(main.handle, nullptr);

  std::vector<void*> clones;
  for (int i = 0; i < 4; ++i) clones.push_back(f.clone(main.handle, path.c_str()));
  std::atomic<int> failures {0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round) {
        // A finished round leaves the clone at its end, so each of the three rounds has to rewind
        // first.
        f.rew(clones[i]);
        // The sizes 1000, 1017, 1034 and 1051 differ per thread, so the reads do not run in step.
        if (readAllSamples(clones[i], 1000 + 17 * i) != signal) ++failures;
        f.debug(clones[i]);
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 30; ++i) {
      const OpenedInput other = openInput(path);
      if (!other.handle || f.understandsFileFormat(path.c_str()) != 1) ++failures;
      f.closeFilterInput(other.handle);
    }
  });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  for (void* clone : clones) f.closeFilterInput(clone);
  f.closeFilterInput(main.handle);
}

}  // namespace
