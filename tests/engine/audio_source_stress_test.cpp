// Seeks, plays, rewinds and rebinds sources from one thread while a mixer
// thread drains them and a read-ahead thread fills them, as the engine
// does. Run under the thread sanitizer: the ring, reader and indices must
// change only inside the process-wide lock, the controls as atomics.

#include "engine/StreamTable.h"
#include "platform/os/CriticalSection.h"
#include "tests/engine/source_fixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace {

// Inside the lock: the ring's count agrees with its indices.
bool ringConsistent(const AudioSource& source) {
  const SampleRing* ring = source.ring();
  if (!ring) return true;
  const int read = ring->read == ring->size ? 0 : ring->read;
  const int held = (ring->write - read + ring->size) % ring->size;
  return ring->count == held && ring->count >= 0 && ring->count <= source.capacity();
}

TEST(AudioSourceStressTest, WindowThreadChangesWhileMixerAndReadAheadRun) {
  AudioSource::setOutputRate(44100);
  testsupport::ScratchFolder folder;
  TestFilter filter{folder, ENGINE_TF_WAVSND, "wavsnd.fil"};
  syntheticFile(folder, "copied.wav", 44100, 1, 300000);
  syntheticFile(folder, "converted.wav", 22050, 2, 300000);
  syntheticFile(folder, "down.wav", 48000, 2, 300000);
  StreamTable* table = StreamTable::instance();
  AudioFile* files[] = {table->fileAt(table->openFile("copied.wav", filter.handle, 1)),
                        table->fileAt(table->openFile("converted.wav", filter.handle, 1)),
                        table->fileAt(table->openFile("down.wav", filter.handle, 1))};
  for (AudioFile* file : files) table->control(TransportCode::Play, file);

  std::atomic<bool> done{false};
  std::atomic<int> faults{0};
  std::atomic<long> mixed{0};

  std::thread mixer([&] {
    while (!done.load()) {
      // A buffer at a time, then a pause as if waiting for the card.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      os::CritSecGuard guard;
      for (AudioSource* const* s = table->sources(); s != table->sources() + StreamTable::kSlots; ++s) {
        AudioSource& source = **s;
        if (!source.isActive()) continue;
        for (int frame = 0; frame < 256; ++frame) {
          int end = 0;
          const short sample = source.nextSample(end);
          if (end == -1) {
            if (source.loop()) source.play();
            break;
          }
          // The test filter's samples are 0 to 0x7fff; the copied file must
          // give them unchanged.
          if (source.file() == files[0] && sample < 0) faults.fetch_add(1);
          mixed.fetch_add(1, std::memory_order_relaxed);
        }
        if (!ringConsistent(source)) faults.fetch_add(1);
      }
    }
  });
  std::thread readAhead([&] {
    while (!done.load()) {
      for (AudioSource* const* s = table->sources(); s != table->sources() + StreamTable::kSlots; ++s)
        if ((*s)->isActive()) (*s)->fill(1);
      std::this_thread::yield();
    }
  });

  std::mt19937 random(7);
  for (int step = 0; step < 3000; ++step) {
    AudioFile* file = files[random() % 3];
    AudioSource* source = table->sourceFor(file);
    switch (random() % 9) {
      case 0:
        if (source) source->seek(static_cast<std::uint32_t>(random() % 320000));
        break;
      case 1: table->control(TransportCode::Play, file); break;
      case 2: table->control(TransportCode::Rewind, file); break;
      case 3: table->control(TransportCode::LoopToggle, file); break;
      case 4:  // rebind: the table resets the source, then binds a free one
        table->releaseSourceFor(file);
        table->control(TransportCode::Play, file);
        break;
      case 5:
        if (source) source->setPlayLimit(random() % 2 ? AudioSource::kNoLimit : random() % 300000);
        break;
      case 6:
        if (source) {
          source->setVolume(static_cast<short>(random() % 256));
          source->setBalance(static_cast<short>(static_cast<int>(random() % 513) - 256));
          source->setMuted(static_cast<int>(random() % 2));
        }
        break;
      case 7: table->control(static_cast<TransportCode>(random() % 3), file); break;
      case 8:
        if (source) source->syncIndex();
        break;
    }
    if (step % 100 == 0) std::this_thread::yield();
  }
  done.store(true);
  mixer.join();
  readAhead.join();

  EXPECT_EQ(faults.load(), 0);
  EXPECT_GT(mixed.load(), 0);
  delete table;
}

}  // namespace
