// Once playback runs, the audio system's thread and the engine's mixer thread
// allocate nothing: every buffer, queue and list they use was made at the
// set-up or at the first buffers. This program replaces the global operator
// new to count the allocations of the threads that switch counting on.

#include "engine/AudioMix.h"
#include "engine/AudioSource.h"
#include "engine/StreamTable.h"
#include "engine_audio_support.h"
#include "tests/platform/mmio/AudioFixtures.h"

#include "platform/os/Module.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> counted{0};
thread_local bool watched = false;  // this thread's allocations count while `counting`

void* allocate(std::size_t bytes) noexcept {
  if (watched && counting.load(std::memory_order_relaxed)) counted.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(bytes ? bytes : 1);
}

}  // namespace

// Every form that pairs with the plain delete, so that memory always goes
// back the way it came (the sanitizers check that). The compiler cannot see
// that these replace the library's pairs, hence its warning is off here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t bytes) {
  if (void* p = allocate(bytes)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace enginetest;

namespace {

// The event routine raises the buffer's time on the audio system's thread:
// that thread is watched from then on. Counts the finished buffers.
class AudioThreadWatch : public IObserver {
 public:
  explicit AudioThreadWatch(INotifier& engine) : engine_(engine) { handleNotificationsFor(engine); }
  ~AudioThreadWatch() override { stopHandlingNotificationsFor(engine_); }
  IObserver& dispatchNotificationEvent(const INotificationEvent&) override {
    watched = true;
    finished++;
    return *this;
  }
  std::atomic<int> finished{0};

 private:
  INotifier& engine_;
};

// The mixer queues each buffer it mixed through pmixWrite: that thread is
// watched once it has queued one.
PMIXERPROC deviceWrite = nullptr;
std::thread::id windowThread;
std::uint32_t watchingWrite(std::uintptr_t handle, MCI_MIX_BUFFER* buffers, std::uint32_t count) {
  if (std::this_thread::get_id() != windowThread) watched = true;
  return deviceWrite(handle, buffers, count);
}

class RealtimeTest : public AudioSystemTest {
 protected:
  void TearDown() override {
    engine.shutdown();
    if (slot >= 0) StreamTable::instance()->releaseFile(slot);
    if (module) os::freeModule(module);
    AudioSystemTest::TearDown();
  }

  testsupport::TempFolder dir;
  TempProfile profile;
  os::ModuleHandle module = nullptr;
  CommandLog commands;
  AudioMix engine;
  int slot = -1;
};

TEST_F(RealtimeTest, AudioAndMixerThreadsAllocateNothingOncePlaying) {
  ASSERT_EQ(os::loadModule(ORVELLA_RUN_DIR "/default.fil", &module), 0);
  // Real-time pacing, so that the mixer waits for each buffer as it would
  // for a sound card; small buffers keep the test short.
  useVirtualCard();
  IProfile& settings = profile.profile();
  settings.addOrReplaceElementWithKey("UseDefaults", 0L, "AudioSettings");
  settings.addOrReplaceElementWithKey("BufferSize", 1024L, "AudioSettings");
  settings.addOrReplaceElementWithKey("NumBuffers", "8", "AudioSettings");
  ASSERT_EQ(engine.init(&settings), 0);
  engine.setNotifyWindow(&commands.window);
  DeviceInstance* device = engine.playDevice();
  windowThread = std::this_thread::get_id();
  deviceWrite = device->mixSetup()->pmixWrite;
  device->mixSetup()->pmixWrite = &watchingWrite;

  // A track at another rate than the output (so the converter runs too),
  // looping until the test ends it.
  const std::string path = dir.path("track.wav");
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 22050, fixtures::testSignal(30000, 2)));
  StreamTable* table = StreamTable::instance();
  slot = table->openFile(path, module, 1);
  ASSERT_GE(slot, 0);
  AudioSource* source = table->sourceFor(table->fileAt(slot));
  ASSERT_NE(source, nullptr);
  source->seek(0);
  source->fill(1);
  source->play();
  source->toggleLoop();

  AudioThreadWatch audio(engine);
  ASSERT_EQ(engine.startPlayback(), 0);
  const int warmUp = 4 * device->bufferCount();
  ASSERT_TRUE(uitest::pumpUntil([&] { return audio.finished >= warmUp; }, 20000));
  counting = true;
  ASSERT_TRUE(uitest::pumpUntil([&] { return audio.finished >= warmUp + 100; }, 20000));
  counting = false;
  EXPECT_EQ(counted.load(), 0) << "allocations on the audio and mixer threads while playing";

  source->toggleLoop();
  EXPECT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) == 1; }, 20000));
}

}  // namespace
