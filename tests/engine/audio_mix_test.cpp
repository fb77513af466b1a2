// The engine's set-up from the profile, its device list, reset, activation and
// shut-down, on the virtual card and once on ALSA's "null" device.

#include "engine/AudioMix.h"
#include "engine/AudioSource.h"
#include "engine_audio_support.h"

#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"

#include <cstring>
#include <ostream>
#include <optional>
#include <vector>

using namespace enginetest;

namespace {

const std::string audioSettings = "AudioSettings";

class AudioMixTest : public AudioSystemTest {
 protected:
  void TearDown() override {
    engine.shutdown();
    AudioSystemTest::TearDown();
  }
  IProfile& profile() { return file.profile(); }
  void store(const char* key, long value) { profile().addOrReplaceElementWithKey(key, value, audioSettings); }
  void store(const char* key, const char* text) { profile().addOrReplaceElementWithKey(key, text, audioSettings); }
  // The engine set up from the profile on the virtual card at this pacing.
  void initOnCard(const char* pacing = "fast") {
    useVirtualCard({{"PACING", pacing}});
    ASSERT_EQ(engine.init(&profile()), 0);
  }
  // ... posting its commands to `commands`.
  void initNotifying(const char* pacing) {
    ASSERT_NO_FATAL_FAILURE(initOnCard(pacing));
    engine.setNotifyWindow(&commands.window);
  }
  // Queues every playback buffer as the device set it up.
  void playAllBuffers() {
    DeviceInstance* device = engine.playDevice();
    const MCI_MIXSETUP_PARMS* mix = device->mixSetup();
    ASSERT_EQ(mix->pmixWrite(mix->ulMixHandle, device->buffers(), static_cast<std::uint32_t>(device->bufferCount())),
              0u);
  }

  TempProfile file;
  CommandLog commands;
  AudioMix engine;
};

struct BufferCase {
  const char* name;
  std::optional<long> useDefaults;
  std::optional<long> bufferSize;
  const char* numBuffers;  // none: key absent
  std::int32_t expectCount, expectSize;
};
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class AudioMixBufferTest : public AudioMixTest, public ::testing::WithParamInterface<BufferCase> {};

// Without stored values the mixer chooses 8 buffers of 16,384 bytes.
TEST_P(AudioMixBufferTest, PlaybackDeviceOpensWithTheProfilesBuffers) {
  const BufferCase& c = GetParam();
  useVirtualCard({{"PACING", "fast"}});
  if (c.useDefaults) store("UseDefaults", *c.useDefaults);
  if (c.bufferSize) store("BufferSize", *c.bufferSize);
  if (c.numBuffers) store("NumBuffers", c.numBuffers);
  ASSERT_EQ(engine.init(&profile()), 0);
  DeviceInstance* device = engine.playDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->isReady());
  EXPECT_EQ(device->bufferCount(), c.expectCount);
  EXPECT_EQ(device->bufferSize(), c.expectSize);
  for (std::int32_t i = 0; i < device->bufferCount(); i++)
    EXPECT_EQ(device->buffers()[i].ulBufferLength, static_cast<std::uint32_t>(c.expectSize));
  EXPECT_FALSE(engine.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioMixBufferTest,
    ::testing::Values(BufferCase{"UseDefaults0", 0, 8192, "16", 16, 8192},
                      BufferCase{"UseDefaults1Ignores", 1, 8192, "16", 8, 16384},
                      BufferCase{"NoSettings", std::nullopt, std::nullopt, nullptr, 8, 16384},
                      BufferCase{"SettingsWithoutUseDefaults", std::nullopt, 8192, "16", 8, 16384},
                      BufferCase{"CountReadAsBaseTen", 0, 4096, " 012 buffers", 12, 4096},
                      BufferCase{"CountAloneLeavesBothToMixer", 0, std::nullopt, "16", 8, 16384},
                      // Hand-edited values that would make buffers of nothing.
                      BufferCase{"ZeroSizeLeftToMixer", 0, 0, "16", 8, 16384},
                      BufferCase{"NegativeCountLeftToMixer", 0, 8192, "-4", 8, 16384},
                      BufferCase{"CountWithoutDigitsLeftToMixer", 0, 8192, "many", 8, 16384},
                      // The settings page's ranges, ends included; outside
                      // them the device chooses for the run.
                      BufferCase{"SmallestOfTheRanges", 0, 128, "4", 4, 128},
                      BufferCase{"LargestOfTheRanges", 0, 61440, "64", 64, 61440},
                      BufferCase{"SizeBelowTheRange", 0, 64, "8", 8, 16384},
                      BufferCase{"SizeAboveTheRange", 0, 32L << 20, "4", 8, 16384},
                      BufferCase{"CountBelowTheRange", 0, 4096, "2", 8, 16384},
                      BufferCase{"CountAboveTheRange", 0, 4096, "68", 8, 16384}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeviceCase {
  const char* name;
  const char* devices;
  const char* failOpen;
  std::optional<long> playId, recordId;
  std::int32_t result;
  int playOn, recordOn;  // device numbers when the result is 0
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class AudioMixDeviceTest : public AudioMixTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(AudioMixDeviceTest, OpensTheStoredDevices) {
  const DeviceCase& c = GetParam();
  useVirtualCard({{"DEVICES", c.devices}, {"FAIL_OPEN", c.failOpen}, {"PACING", "fast"}});
  if (c.playId) store("playDeviceID", *c.playId);
  if (c.recordId) store("recordDeviceID", *c.recordId);
  ASSERT_EQ(engine.init(&profile()), c.result);
  if (c.result != 0) return;
  DeviceInstance* play = engine.playDevice();
  ASSERT_NE(play, nullptr);
  DeviceInstance* record = play->partner();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(play->isRecord(), 0);
  EXPECT_EQ(record->isRecord(), 1);
  EXPECT_FALSE(record->isReady());  // set up only when a recording starts
  const int count = std::atoi(c.devices);
  EXPECT_EQ(deviceNumberOf(*play, count), c.playOn);
  EXPECT_EQ(deviceNumberOf(*record, count), c.recordOn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioMixDeviceTest,
    ::testing::Values(DeviceCase{"BothStored", "3", "", 2, 3, 0, 2, 3},
                      DeviceCase{"OnlyPlayStoredBothDefault", "3", "", 2, std::nullopt, 0, 1, 1},
                      DeviceCase{"OnlyRecordStoredBothDefault", "3", "", std::nullopt, 3, 0, 1, 1},
                      DeviceCase{"DefaultFailsFirstThatOpens", "3", "1", std::nullopt, std::nullopt, 0, 2, 2},
                      DeviceCase{"NoDeviceOpensIsNoDevice", "2", "1,2", std::nullopt, std::nullopt, -100, 0, 0},
                      // A stored device that fails or names no device would
                      // end every start: the default device takes its place.
                      DeviceCase{"StoredFailingFallsBackToDefault", "3", "2", 2, 3, 0, 1, 3},
                      DeviceCase{"StoredAndDefaultFailingFirstThatOpens", "3", "1,2", 2, 2, 0, 3, 3},
                      DeviceCase{"StoredRecordMissingFallsBack", "2", "", 2, 7, 0, 2, 1},
                      DeviceCase{"NegativeNumberFallsBack", "2", "", -1, 2, 0, 1, 2},
                      DeviceCase{"NumberBeyondDeviceNumbersFallsBack", "2", "", 65537, 1, 0, 1, 1},
                      DeviceCase{"StoredFailingAndNoDeviceOpens", "2", "1,2", 2, 1, -100, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioMixTest, NoDeviceGivesMinus100) {
  useVirtualCard({{"DEVICES", "0"}});
  EXPECT_EQ(engine.init(&profile()), -100);
  EXPECT_EQ(engine.playDevice(), nullptr);
  // The first entry is made even for no device.
  ASSERT_NE(engine.deviceList(), nullptr);
  EXPECT_STREQ(engine.deviceList()->installName, "");
  EXPECT_EQ(engine.deviceList()->next, nullptr);
}

TEST_F(AudioMixTest, InitSetsTheSourcesOutputRate) {
  AudioSource::setOutputRate(4400);
  useVirtualCard({{"DEVICES", "0"}});
  ASSERT_EQ(engine.init(&profile()), -100);
  EXPECT_EQ(AudioSource::outputRate(), 4400) << "no device: nothing set";
  useVirtualCard({});
  ASSERT_EQ(engine.init(&profile()), 0);
  EXPECT_EQ(AudioSource::outputRate(), 44100);
}

TEST_F(AudioMixTest, DeviceListNamesEveryDeviceInOrder) {
  useVirtualCard({{"DEVICES", "3"}, {"FAIL_NAME", "2"}});
  ASSERT_EQ(engine.enumerateDevices(), 3);
  ASSERT_EQ(engine.enumerateDevices(), 3);  // built afresh, not appended
  const char* names[] = {"virtual1", "", "virtual3"};
  const char* products[] = {"Orvella virtual sound card, device 1", "", "Orvella virtual sound card, device 3"};
  const DeviceListEntry* previous = nullptr;
  const DeviceListEntry* entry = engine.deviceList();
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->prev, previous);
    EXPECT_STREQ(entry->installName, names[i]);
    EXPECT_STREQ(entry->productInfo, products[i]);
    previous = entry;
    entry = entry->next;
  }
  EXPECT_EQ(entry, nullptr);
}

TEST_F(AudioMixTest, BuiltEngineIsTheInstanceAndOffersNoCapabilities) {
  EXPECT_EQ(AudioMix::instance(), &engine);
  EXPECT_EQ(engine.recordCapabilities(), nullptr);
  EXPECT_FALSE(engine.isPlaying());
  EXPECT_FALSE(engine.isPaused());
  EXPECT_FALSE(engine.isRecording());
  EXPECT_EQ(engine.playDevice(), nullptr);
  {
    AudioMix later;
    EXPECT_EQ(AudioMix::instance(), &later);
  }
  EXPECT_EQ(AudioMix::instance(), nullptr);
}

TEST_F(AudioMixTest, ActivationAsksForThePlaybackDeviceOnlyWhilePlaying) {
  ASSERT_NO_FATAL_FAILURE(initOnCard());
  NotificationLog log(*engine.playDevice());
  engine.setActive(true);
  uitest::pumpUntilIdle();
  EXPECT_EQ(log.count(DeviceInstance::acquiredDeviceId), 0);
}

TEST_F(AudioMixTest, ResetReadsTheProfileAgainAndLeavesTheEngineStopped) {
  ASSERT_NO_FATAL_FAILURE(initOnCard());
  EXPECT_EQ(engine.playDevice()->bufferCount(), 8);
  store("UseDefaults", 0L);
  store("NumBuffers", "4");
  store("BufferSize", 4096);
  engine.reset();
  EXPECT_FALSE(engine.isPlaying());
  EXPECT_FALSE(engine.isPaused());
  DeviceInstance* play = engine.playDevice();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->bufferCount(), 4);
  EXPECT_EQ(play->bufferSize(), 4096);
  // Nothing is queued, so nothing asks for the device until the next Play.
  NotificationLog log(*play);
  engine.setActive(true);
  uitest::pumpUntilIdle();
  EXPECT_EQ(log.count(DeviceInstance::acquiredDeviceId), 0);
}

// Observers of an instance hear before a shut-down deletes the instances,
// while they still exist, and after a reset has made the new ones.
TEST_F(AudioMixTest, ResetAndShutDownAnnounceTheDevicesGoingAndComing) {
  ASSERT_NO_FATAL_FAILURE(initOnCard());
  NotificationLog log(engine);
  std::vector<DeviceInstance*> seen;
  log.onNotification([&](const INotificationEvent& event) {
    if (event.notificationId() == AudioMix::devicesClosingId || event.notificationId() == AudioMix::devicesOpenedId)
      seen.push_back(engine.playDevice());
  });
  DeviceInstance* old = engine.playDevice();
  engine.reset();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(log.count(AudioMix::devicesClosingId), 1);
  EXPECT_EQ(log.count(AudioMix::devicesOpenedId), 1);
  EXPECT_EQ(seen[0], old);  // still there when the closing is heard
  EXPECT_EQ(seen[1], engine.playDevice());
  EXPECT_NE(seen[1], nullptr);
  engine.shutdown();
  EXPECT_EQ(log.count(AudioMix::devicesClosingId), 2);
  EXPECT_EQ(log.count(AudioMix::devicesOpenedId), 1);
  engine.shutdown();  // nothing left to announce
  EXPECT_EQ(log.count(AudioMix::devicesClosingId), 2);
}

// A reset while playing (here paused) ends the playback as Stop does; the
// engine then plays again at once with the new buffers and ends as usual.
TEST_F(AudioMixTest, ResetWhilePlayingStopsFirstAndPlaysAgainAtOnce) {
  ASSERT_NO_FATAL_FAILURE(initNotifying("realtime"));
  engine.togglePause();  // paused playback never ends by itself
  ASSERT_EQ(engine.startPlayback(), 0);
  ASSERT_TRUE(engine.isPlaying());
  ASSERT_TRUE(engine.isPaused());
  store("UseDefaults", 0L);
  store("NumBuffers", "4");
  store("BufferSize", 4096);
  engine.reset();
  EXPECT_FALSE(engine.isPlaying());
  EXPECT_FALSE(engine.isPaused());
  uitest::pumpUntilIdle();
  EXPECT_EQ(commands.count(ids::command::kPlaybackEnded), 0);

  engine.stopPlayback(StopNotice::silent, DeviceRelease::keep);  // as Play does
  ASSERT_EQ(engine.startPlayback(), 0);
  EXPECT_EQ(engine.playDevice()->bufferSize(), 4096);
  EXPECT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) == 1; }));
  EXPECT_FALSE(engine.isPlaying());
}

// Nothing that was never built is torn down: a reset before any init, and
// after an init that found no device, leave an engine that works once a
// device is there.
TEST_F(AudioMixTest, ResetOfAnEngineNeverSetUpIsHarmless) {
  useVirtualCard({{"DEVICES", "0"}});
  engine.reset();
  EXPECT_EQ(engine.playDevice(), nullptr);
  ASSERT_EQ(engine.init(&profile()), -100);
  engine.reset();
  engine.reset();
  EXPECT_EQ(engine.playDevice(), nullptr);
  EXPECT_FALSE(engine.isPlaying());
  EXPECT_EQ(engine.startPlayback(), 0);  // no device: nothing to do
  useVirtualCard({{"PACING", "fast"}});
  engine.reset();
  ASSERT_NE(engine.playDevice(), nullptr);
  EXPECT_FALSE(engine.isPlaying());
}

TEST_F(AudioMixTest, FinishedBuffersRaiseTheirTime) {
  ASSERT_NO_FATAL_FAILURE(initOnCard());
  NotificationLog log(engine);
  MCI_MIX_BUFFER buffer{};
  buffer.ulTime = 1234;
  EXPECT_EQ(AudioMix::mixerEvent(0, &buffer, MIX_WRITE_COMPLETE), 1);
  EXPECT_EQ(log.data(AudioMix::timeId), std::vector<unsigned long>{1234});

  // The devices were given the engine's routine: each played buffer ends
  // 4,096 frames later.
  playAllBuffers();
  ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(AudioMix::timeId) == 9; }));
  const std::vector<unsigned long> times = log.data(AudioMix::timeId);
  for (unsigned long k = 1; k <= 8; k++) EXPECT_EQ(times[k], k * 4096 * 1000 / 44100);

  engine.shutdown();
  EXPECT_EQ(engine.playDevice(), nullptr);
  EXPECT_EQ(engine.deviceList(), nullptr);
  EXPECT_EQ(AudioMix::mixerEvent(0, &buffer, MIX_WRITE_COMPLETE), 1);
  EXPECT_EQ(log.count(AudioMix::timeId), 9);  // notifications are off after shut-down
}

// Buffers the card refuses: Play fails with the set-up's error and nothing
// plays; set up anew, the engine plays.
TEST_F(AudioMixTest, FailedPlaybackSetUpFailsThePlayRequest) {
  ASSERT_NO_FATAL_FAILURE(initNotifying("fast"));
  // No profile value makes buffers the card refuses (see the buffer cases),
  // so the device is opened again here with more than one buffer may hold.
  DeviceInstance* play = engine.playDevice();
  play->close();
  ASSERT_EQ(play->open(0, 1, 4, 32L << 20, &AudioMix::mixerEvent), 0u);
  EXPECT_NE(play->setup(16, 44100, 2), 0u);
  EXPECT_FALSE(engine.playDevice()->isReady());
  EXPECT_EQ(engine.startPlayback(), static_cast<std::int32_t>(MCIERR_OUT_OF_RANGE));
  EXPECT_FALSE(engine.isPlaying());
  uitest::pumpUntilIdle();
  EXPECT_EQ(commands.count(ids::command::kPlaybackEnded), 0);

  engine.reset();
  engine.stopPlayback(StopNotice::silent, DeviceRelease::keep);  // as Play does
  EXPECT_EQ(engine.startPlayback(), 0);
  EXPECT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) == 1; }));
}

TEST_F(AudioMixTest, DeletingWithoutShutdownClosesTheDevices) {
  useVirtualCard({{"PACING", "fast"}});
  auto other = std::make_unique<AudioMix>();
  ASSERT_EQ(other->init(&profile()), 0);
  other.reset();
  EXPECT_EQ(AudioMix::instance(), nullptr);
}

TEST_F(AudioMixTest, RunsOnAlsaNullDevice) {
  useAlsaNullDevice();
  ASSERT_EQ(engine.init(&profile()), 0);
  ASSERT_NE(engine.deviceList(), nullptr);
  EXPECT_STREQ(engine.deviceList()->installName, "null");
  DeviceInstance* play = engine.playDevice();
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(play->isReady());
  EXPECT_EQ(play->samplesPerSec(), 44100u);
  NotificationLog log(engine);
  // Released at the end of init, so that other programs may have it: the
  // acquire opens it again, as Play does.
  play->acquire();
  const MCI_MIXSETUP_PARMS* mix = play->mixSetup();
  ASSERT_EQ(mix->pmixWrite(mix->ulMixHandle, play->buffers(), 2), 0u);
  ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(AudioMix::timeId) == 2; }));
  const std::vector<unsigned long> times = log.data(AudioMix::timeId);
  EXPECT_LT(times[0], times[1]);
}

}  // namespace
