// The audio device instance on the virtual card: the open with its fall-back
// search, set-up, the sharing message and close.

#include "engine/DeviceInstance.h"
#include "engine_audio_support.h"

#include "platform/audio/VirtualCard.h"
#include "platform/ui/TestSeam.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <ostream>
#include <thread>

using namespace enginetest;
using namespace std::chrono_literals;

namespace {

// Counts the calls of the event routine. It is atomic so that a test can poll it whichever thread
// the routine runs on, and it lives outside the fixture because the routine is a plain function
// that has no test object to reach.
std::atomic<int> finishedBuffers{0};
// A one-shot request: the device to stop at the next event, or null for none. The routine empties
// it as it reads it, so null also tells a waiting test that the request was picked up.
std::atomic<DeviceInstance*> stopInEvent{nullptr};

// The count goes up before the stop, so the buffer that triggers the stop is included. The
// exchange hands the pointer to one call; later events find null and do not stop the device again.
std::int32_t countingEvent(std::uint32_t, MCI_MIX_BUFFER*, std::uint32_t) {
  finishedBuffers++;
  if (DeviceInstance* device = stopInEvent.exchange(nullptr)) device->stop(true);
  return 1;
}

// An empty buffer counts as zeroed, and its pBuffer is then not read.
bool allZero(const MCI_MIX_BUFFER& buffer) {
  const auto* bytes = static_cast<const unsigned char*>(buffer.pBuffer);
  for (std::uint32_t i = 0; i < buffer.ulBufferLength; i++)
    if (bytes[i] != 0) return false;
  return true;
}

class DeviceInstanceTest : public AudioSystemTest {
 protected:
  // The two globals outlive a test, so they are cleared here. A pointer left in stopInEvent would
  // otherwise name a device that was destroyed with an earlier test.
  void SetUp() override {
    AudioSystemTest::SetUp();
    finishedBuffers = 0;
    stopInEvent = nullptr;
  }

  // Opens the first device of the fast virtual card with the device's own
  // buffers, asks for it and waits for the gained message.
  static void openAndGain(DeviceInstance& device, NotificationLog& log) {
    // The two -1 values leave the buffer count and size to the mixer. A failed ASSERT returns from
    // this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test as well.
    // The wait is for a count of exactly 1, so the log must be a fresh one.
    ASSERT_EQ(device.open(0, 1, -1, -1, &countingEvent), 0u);
    device.acquire();
    ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(DeviceInstance::acquiredDeviceId) == 1; }));
  }
};

// A wanted number of 0 takes the default device and, if that fails, searches the numbers up to
// highest; another number is tried alone. The card's options are text: devices is how many there
// are, failOpen a comma-separated list of those that refuse to open.
struct OpenCase {
  const char* name;
  const char* devices;
  const char* failOpen;
  std::uint16_t wanted;
  std::uint16_t highest;
  std::uint32_t result;
  int opened;  // device number, 0 when the open fails
};
// Lets gtest print the case's name in a failure instead of the raw bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class DeviceOpenTest : public DeviceInstanceTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(DeviceOpenTest, OpensTheWantedOrFirstWorkingDevice) {
  const OpenCase& c = GetParam();
  useVirtualCard({{"DEVICES", c.devices}, {"FAIL_OPEN", c.failOpen}, {"PACING", "fast"}});
  DeviceInstance device(0);
  EXPECT_EQ(device.open(c.wanted, c.highest, 4, 4096, &countingEvent), c.result);
  if (c.opened == 0) {
    EXPECT_EQ(device.deviceId(), 0);
    EXPECT_EQ(device.bufferCount(), -1);  // stored only by an open that worked
    EXPECT_EQ(device.bufferSize(), -1);
  } else {
    EXPECT_NE(device.deviceId(), 0);
    EXPECT_EQ(device.bufferCount(), 4);
    EXPECT_EQ(device.bufferSize(), 4096);
    // The id given by open is not the device number, so the number is found through a level set on
    // the device. That helper also sets the instance up, so the checks above see what open alone
    // stored.
    EXPECT_EQ(deviceNumberOf(device, std::atoi(c.devices)), c.opened);
  }
  // Closing must succeed after a failed open too.
  EXPECT_EQ(device.close(), 0u);
}

// In DefaultFailsFirstThatOpens the default, device 1, refuses; the search reaches 2, which opens,
// and 3 is left alone. With a wanted number of 2 the same kind of refusal is final, although 1 and
// 3 would open.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceOpenTest,
    ::testing::Values(OpenCase{"WantedNumber", "3", "", 3, 3, 0, 3},
                      OpenCase{"DefaultWorks", "3", "", 0, 3, 0, 1},
                      OpenCase{"DefaultFailsFirstThatOpens", "3", "1", 0, 3, 0, 2},
                      OpenCase{"DefaultAndOneFail", "3", "1,2", 0, 3, 0, 3},
                      // 3 and 4 do not exist: a later error differs from the first.
                      OpenCase{"NoneOpensFirstError", "2", "1,2", 0, 4, MCIERR_DEVICE_OPEN_FAILED, 0},
                      OpenCase{"FailingNumberNotReplaced", "3", "2", 2, 3, MCIERR_DEVICE_OPEN_FAILED, 0},
                      OpenCase{"MissingNumberNotReplaced", "2", "", 5, 2, MCIERR_DEVICE_NOT_FOUND, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A count or size of -1 means unset; the expected values are those after setup.
struct SetupCase {
  const char* name;
  std::int32_t count, size;
  std::int32_t expectCount, expectSize;
};
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

class DeviceSetupTest : public DeviceInstanceTest, public ::testing::WithParamInterface<SetupCase> {};

// The mixer recommends 8 buffers of 16,384 bytes for 16-bit stereo 44,100 Hz.
TEST_P(DeviceSetupTest, TakesBothValuesOrTheMixersBoth) {
  const SetupCase& c = GetParam();
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(0);
  ASSERT_EQ(device.open(0, 1, c.count, c.size, &countingEvent), 0u);
  // Opening makes no buffers, so the instance becomes ready only with setup.
  EXPECT_FALSE(device.isReady());
  ASSERT_EQ(device.setup(16, 44100, 2), 0u);
  EXPECT_TRUE(device.isReady());
  EXPECT_EQ(device.bufferCount(), c.expectCount);
  EXPECT_EQ(device.bufferSize(), c.expectSize);
  EXPECT_EQ(device.mixSetup()->ulNumBuffers, static_cast<std::uint32_t>(c.expectCount));
  EXPECT_EQ(device.mixSetup()->ulBufferSize, static_cast<std::uint32_t>(c.expectSize));
  EXPECT_EQ(device.samplesPerSec(), 44100u);
  EXPECT_EQ(device.bufferParms().ulStructLength, 32u);
  ASSERT_NE(device.buffers(), nullptr);
  for (std::int32_t i = 0; i < c.expectCount; i++) {
    EXPECT_EQ(device.buffers()[i].ulBufferLength, static_cast<std::uint32_t>(c.expectSize));
    EXPECT_TRUE(allZero(device.buffers()[i]));
  }
  // The buffers belong to the device: it takes them all.
  const MCI_MIXSETUP_PARMS* mix = device.mixSetup();
  EXPECT_EQ(mix->pmixWrite(mix->ulMixHandle, device.buffers(), static_cast<std::uint32_t>(c.expectCount)), 0u);
  // Close must undo both steps: the buffers go, and count and size return to the -1 they have
  // before an open.
  device.close();
  EXPECT_FALSE(device.isReady());
  EXPECT_EQ(device.buffers(), nullptr);
  EXPECT_EQ(device.bufferCount(), -1);
  EXPECT_EQ(device.bufferSize(), -1);
}

// A half-given pair is dropped whole: CountUnset asks for 4096 bytes yet gets 8 buffers of 16,384,
// and SizeUnset loses its count of 4 in the same way.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceSetupTest,
                         ::testing::Values(SetupCase{"BothGiven", 4, 4096, 4, 4096},
                                           SetupCase{"CountUnset", -1, 4096, 8, 16384},
                                           SetupCase{"SizeUnset", 4, -1, 8, 16384},
                                           SetupCase{"BothUnset", -1, -1, 8, 16384}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceInstanceTest, RecordingInstanceSetsUpForFilling) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(1);
  EXPECT_EQ(device.isRecord(), 1);
  ASSERT_EQ(device.open(0, 1, 2, 800, &countingEvent), 0u);
  ASSERT_EQ(device.setup(8, 8000, 1), 0u);
  const MCI_MIXSETUP_PARMS* mix = device.mixSetup();
  EXPECT_EQ(mix->ulBitsPerSample, 8u);
  EXPECT_EQ(mix->ulChannels, 1u);
  // A recording stream refuses to play with MCIERR_NO_MIXER; the same two buffers are then
  // accepted for reading.
  EXPECT_EQ(mix->pmixWrite(mix->ulMixHandle, device.buffers(), 2), MCIERR_NO_MIXER);
  EXPECT_EQ(mix->pmixRead(mix->ulMixHandle, device.buffers(), 2), 0u);
  // One event is expected for each filled buffer, so two show that both came back.
  EXPECT_TRUE(uitest::pumpUntil([] { return finishedBuffers == 2; }));
  device.close();
}

TEST_F(DeviceInstanceTest, FailedSetupLeavesNoBuffers) {
  useVirtualCard({{"PACING", "fast"}});
  // The two cases fail at different points of setup, and both must end without buffers. Open
  // accepts even the count of 100,000, which at 4096 bytes each would need 409,600,000 bytes; the
  // refusal comes from setup.
  struct {
    std::int32_t count, size;
    std::uint32_t bits;
    std::uint32_t result;
  } cases[] = {
      {4, 4096, 12, MCIERR_UNSUPPORTED_FORMAT},   // the mixer refuses the format
      {100000, 4096, 16, MCIERR_OUT_OF_RANGE},    // the device refuses the buffers
  };
  for (const auto& c : cases) {
    // The bit depth, 12 or 16, is enough to tell the two cases apart in a failure.
    SCOPED_TRACE(c.bits);
    DeviceInstance device(0);
    ASSERT_EQ(device.open(0, 1, c.count, c.size, &countingEvent), 0u);
    EXPECT_EQ(device.setup(c.bits, 44100, 2), c.result);
    EXPECT_FALSE(device.isReady());
    EXPECT_EQ(device.buffers(), nullptr);
    device.close();
  }
}

TEST_F(DeviceInstanceTest, GainedMessageSetsUpPlaybackInstanceBeforeNotifying) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(0);
  NotificationLog log(device);
  bool setUpWhenNotified = false;
  // The order can be seen only from inside the notification. The log runs this action before it
  // records the event, so the flag is already written when openAndGain sees the count reach 1.
  log.onNotification([&](const INotificationEvent&) { setUpWhenNotified = device.buffers() != nullptr; });
  ASSERT_NO_FATAL_FAILURE(openAndGain(device, log));
  EXPECT_TRUE(setUpWhenNotified);
  EXPECT_TRUE(device.isReady());
  EXPECT_EQ(device.mixSetup()->ulBitsPerSample, 16u);
  EXPECT_EQ(device.samplesPerSec(), 44100u);
  EXPECT_EQ(device.mixSetup()->ulChannels, 2u);
  EXPECT_EQ(log.data(DeviceInstance::acquiredDeviceId), std::vector<unsigned long>{0});

  // Held already: acquire asks for nothing; a second gained message notifies
  // again with the same buffers.
  const MCI_MIX_BUFFER* buffers = device.buffers();
  device.acquire();
  uitest::pumpUntilIdle();
  EXPECT_EQ(log.count(DeviceInstance::acquiredDeviceId), 1);
  device.postEvent(MM_MCIPASSDEVICE, device.deviceId(), MCI_GAINING_USE);
  uitest::pumpUntilIdle();
  EXPECT_EQ(log.count(DeviceInstance::acquiredDeviceId), 2);
  // The same pointer shows that the second message did not set the instance up anew; new buffers
  // would invalidate pointers that were handed out before.
  EXPECT_EQ(device.buffers(), buffers);
  device.close();
}

TEST_F(DeviceInstanceTest, GainedMessageLeavesRecordingInstanceAsItIs) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(1);
  NotificationLog log(device);
  ASSERT_NO_FATAL_FAILURE(openAndGain(device, log));
  // For recording, the message notifies but leaves setup to the caller, so the -1 values given to
  // open are still in place.
  EXPECT_EQ(device.buffers(), nullptr);
  EXPECT_EQ(device.bufferCount(), -1);
  device.close();
}

TEST_F(DeviceInstanceTest, LostDeviceIsAskedForAgainAndComesBack) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(0);
  NotificationLog log(device);
  ASSERT_NO_FATAL_FAILURE(openAndGain(device, log));

  audio::virtualcard::takeDevice(1);
  ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(DeviceInstance::passedDeviceId) == 1; }));
  EXPECT_EQ(log.data(DeviceInstance::passedDeviceId), std::vector<unsigned long>{0});
  // Drop the claim the audio system kept, so that only a new acquire (queued
  // while the device is taken) brings it back.
  device.release();
  device.acquire();
  // Running the queue dry while the device is taken shows that the new request waits: the count
  // stays at 1 until the device is returned.
  uitest::pumpUntilIdle();
  EXPECT_EQ(log.count(DeviceInstance::acquiredDeviceId), 1);
  audio::virtualcard::returnDevice(1);
  ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(DeviceInstance::acquiredDeviceId) == 2; }));
  device.close();
}

// Each play asks for the device and releases it at its end: every one of
// them hears a loss and the regain, not only the first.
TEST_F(DeviceInstanceTest, EveryAcquireAfterAReleaseHearsLossAndRegain) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(0);
  NotificationLog log(device);
  ASSERT_EQ(device.open(0, 1, -1, -1, &countingEvent), 0u);
  ASSERT_EQ(device.setup(16, 44100, 2), 0u);
  for (int play = 1; play <= 3; play++) {
    SCOPED_TRACE(play);
    device.acquire();
    // Each round adds two gains and one loss. In round 2 the count of gains is 3 after the acquire
    // and 4 after the return, while the losses stand at 2.
    ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(DeviceInstance::acquiredDeviceId) == 2 * play - 1; }));
    audio::virtualcard::takeDevice(1);
    ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(DeviceInstance::passedDeviceId) == play; }));
    audio::virtualcard::returnDevice(1);
    ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(DeviceInstance::acquiredDeviceId) == 2 * play; }));
    // The stop also releases the device, so the next round has to ask for it anew.
    device.stop(true);
  }
  // Released: a loss now is no concern of this program's.
  audio::virtualcard::takeDevice(1);
  audio::virtualcard::returnDevice(1);
  uitest::pumpUntilIdle();
  // Still one loss for each of the three rounds; the one after the last release added none.
  EXPECT_EQ(log.count(DeviceInstance::passedDeviceId), 3);
  device.close();
}

// A play that ends before its gained message arrives: the late message
// must not make the instance believe it holds the device.
TEST_F(DeviceInstanceTest, GainArrivingAfterTheReleaseLeavesTheDeviceReleased) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(0);
  NotificationLog log(device);
  ASSERT_EQ(device.open(0, 1, -1, -1, &countingEvent), 0u);
  ASSERT_EQ(device.setup(16, 44100, 2), 0u);
  device.acquire();
  // No message has been pumped since the acquire, so the gained message is still queued when the
  // device is released.
  device.stop(true);
  uitest::pumpUntilIdle();
  ASSERT_EQ(log.count(DeviceInstance::acquiredDeviceId), 1);
  device.acquire();
  // This acquire proves the point. An instance that took the late message as a gain would believe
  // it held the device, ask for nothing, and leave the count at 1.
  ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(DeviceInstance::acquiredDeviceId) == 2; }));
  audio::virtualcard::takeDevice(1);
  EXPECT_TRUE(uitest::pumpUntil([&] { return log.count(DeviceInstance::passedDeviceId) == 1; }));
  device.close();
}

TEST_F(DeviceInstanceTest, ClosedInstanceRaisesNoNotification) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(0);
  NotificationLog log(device);
  ASSERT_NO_FATAL_FAILURE(openAndGain(device, log));
  // Saved before the close, so that the posted messages carry the id the instance had while it was
  // open.
  const std::uint16_t id = device.deviceId();
  EXPECT_EQ(device.close(), 0u);
  device.postEvent(MM_MCIPASSDEVICE, id, MCI_LOSING_USE);
  device.postEvent(MM_MCIPASSDEVICE, id, MCI_GAINING_USE);
  uitest::pumpUntilIdle();
  // The single gain is the one from openAndGain; the two messages posted after the close add
  // nothing.
  EXPECT_EQ(log.count(DeviceInstance::acquiredDeviceId), 1);
  EXPECT_EQ(log.count(DeviceInstance::passedDeviceId), 0);
}

TEST_F(DeviceInstanceTest, PauseHoldsTheStreamUntilResumed) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(0);
  ASSERT_EQ(device.open(0, 1, 2, 4096, &countingEvent), 0u);
  ASSERT_EQ(device.setup(16, 44100, 2), 0u);
  // The pause comes before the first write, so no buffer can finish ahead of it.
  EXPECT_EQ(device.pause(true), 0u);
  const MCI_MIXSETUP_PARMS* mix = device.mixSetup();
  ASSERT_EQ(mix->pmixWrite(mix->ulMixHandle, device.buffers(), 2), 0u);
  // At 176,400 bytes a second a buffer of 4096 bytes lasts about 23 ms, so even in real time an
  // unpaused stream would have finished one by now.
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(finishedBuffers, 0);
  EXPECT_EQ(device.pause(false), 0u);
  EXPECT_TRUE(uitest::pumpUntil([] { return finishedBuffers == 2; }));
  device.close();
}

// The engine stops and releases the device from inside the event routine at
// the end of playback: no deadlock, and nothing queued before comes back.
TEST_F(DeviceInstanceTest, StopFromTheEventRoutineDropsTheRest) {
  useVirtualCard({{"PACING", "fast"}});
  DeviceInstance device(0);
  ASSERT_EQ(device.open(0, 1, 8, 4096, &countingEvent), 0u);
  ASSERT_EQ(device.setup(16, 44100, 2), 0u);
  // Set before the write, because the first event may arrive as soon as the buffers are handed
  // over.
  stopInEvent = &device;
  const MCI_MIXSETUP_PARMS* mix = device.mixSetup();
  ASSERT_EQ(mix->pmixWrite(mix->ulMixHandle, device.buffers(), 8), 0u);
  // The pointer turns null just before the routine calls stop, so this wait can end while the stop
  // is still running. The sleep below leaves time for it to end and for any stray buffer to be
  // counted.
  ASSERT_TRUE(uitest::pumpUntil([] { return stopInEvent == nullptr && finishedBuffers >= 1; }));
  std::this_thread::sleep_for(30ms);
  // One of eight: the buffer whose event made the stop. The other seven are dropped without an
  // event.
  EXPECT_EQ(finishedBuffers, 1);
  device.close();
}

}  // namespace
