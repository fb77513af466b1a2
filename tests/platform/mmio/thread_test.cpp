/*
 * Runs four reader threads and one thread that identifies, creates, writes and closes files, all
 * at once against the same layer. Readers share a path but not a handle, and compare what they
 * decode with the signal written beforehand. Failures go into one atomic counter, checked after
 * the threads are joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "platform/mmio/Mmio.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

// Readers on their own handles run side by side while other threads open and
// close handles in the same table.
TEST(MmioThreads, ReadersOnDifferentHandlesDoNotDisturbEachOther) {
  testsupport::TempFolder dir;
  const std::string path = dir.path("s.wav");
  const auto signal = fixtures::testSignal(20000, 2);
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, signal));

  std::atomic<int> failures {0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop changes it. The rest is shared by
    // reference and must outlive the joins.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        const HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_READ);
        if (!h) {
          ++failures;
          return;
        }
        std::vector<int16_t> got;
        // Sizes run from 998 to 1004 in steps of 2, so the readers ask for different amounts while
        // full reads still end between 16-bit samples.
        std::vector<char> buffer(static_cast<size_t>(998 + 2 * t));
        for (int32_t n; (n = mmioRead(h, buffer.data(), static_cast<int32_t>(buffer.size()))) > 0;)
          for (int32_t i = 0; i + 1 < n; i += 2)
            got.push_back(static_cast<int16_t>(static_cast<uint8_t>(buffer[i]) |
                                               (static_cast<uint8_t>(buffer[i + 1]) << 8)));
        if (got != signal) ++failures;
        mmioClose(h, 0);
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 50; ++i) {
      MMFORMATINFO format {};
      if (mmioIdentifyFile(path.c_str(), nullptr, &format, nullptr, 0, 0) != MMIO_SUCCESS) ++failures;
      const HMMIO out = mmioOpen(dir.path("out" + std::to_string(i)).c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
      if (mmioWrite(out, "x", 1) != 1) ++failures;
      mmioClose(out, 0);
    }
  });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
