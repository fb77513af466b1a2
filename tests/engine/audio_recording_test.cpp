// Recording through the default filter from the virtual card's input file:
// the recorded samples against the input, the WAV file before and after the
// stop, the low-space command, format changes, a second start and failures.

#include "engine/AudioFile.h"
#include "engine/AudioMix.h"
#include "engine_audio_support.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

#include "platform/audio/Mci.h"
#include "platform/audio/VirtualCard.h"
#include "platform/os/Files.h"
#include "platform/os/Module.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "tests/platform/mmio/AudioFixtures.h"

#include <sndfile.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace enginetest;

namespace {

constexpr std::int64_t MiB = 1024 * 1024;
constexpr std::int64_t wavHeaderBytes = 44;

// The default filter from the run folder, unloaded after the files that use it.
struct DefaultFilter {
  DefaultFilter() { loaded = os::loadModule(ORVELLA_RUN_DIR "/default.fil", &handle) == 0; }
  ~DefaultFilter() {
    if (loaded) os::freeModule(handle);
  }
  os::ModuleHandle handle = nullptr;
  bool loaded = false;
};

// What the default filter reads back from a recording of `input` (stereo
// 16-bit frames) in this format: the virtual card maps stereo to mono by the
// mean, 8-bit samples keep the high byte, and silence follows the input.
std::vector<std::int16_t> expectedRecording(const std::vector<std::int16_t>& input, int channels, int bits,
                                            std::size_t samples) {
  std::vector<std::int16_t> expected(samples, 0);
  const std::size_t frames = input.size() / 2;
  for (std::size_t f = 0; f < frames && f * channels < samples; f++) {
    const int left = input[2 * f], right = input[2 * f + 1];
    const int values[2] = {channels == 1 ? (left + right) / 2 : left, right};
    for (int ch = 0; ch < channels; ch++) {
      const int v = values[ch];
      expected[f * channels + ch] = static_cast<std::int16_t>(bits == 8 ? (v >> 8) * 256 : v);
    }
  }
  return expected;
}

// Every sample of the file through a reader of its own.
std::vector<std::int16_t> readAll(AudioFile& file) {
  std::vector<std::int16_t> samples;
  HandlePlace place = file.clone();
  if (!place) return samples;
  std::vector<std::int16_t> chunk(16384);
  for (;;) {
    const int got = file.read(place, chunk.data(), static_cast<long>(chunk.size()));
    if (got <= 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + got);
  }
  file.closeClone(place);
  return samples;
}

class RecordingTest : public AudioSystemTest {
 protected:
  void SetUp() override {
    AudioSystemTest::SetUp();
    ASSERT_TRUE(filter.loaded);
    tmpDir.set(folder.path());
    input = fixtures::testSignal(inputFrames, 2);
  }
  void TearDown() override {
    engine.shutdown();
    os::setFreeBytesOverride({});
    AudioSystemTest::TearDown();
  }

  // The virtual card, running as fast as it can, records from the input
  // file, written at `rate`.
  void startEngine(int rate, std::vector<std::pair<std::string, std::string>> options = {}) {
    const std::string inputFile = folder / "input.wav";
    ASSERT_TRUE(fixtures::writeSound(inputFile, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, rate, input));
    options.push_back({"PACING", "fast"});
    options.push_back({"INPUT", inputFile});
    useVirtualCard(options);
    ASSERT_EQ(engine.init(&profile.profile()), 0);
    engine.setNotifyWindow(&log.window);
  }

  DeviceInstance& recordDevice() { return *engine.playDevice()->partner(); }

  // Pumps the notify window until the file holds at least `bytes` of samples.
  static bool recordAtLeast(const std::string& name, std::int64_t bytes) {
    return uitest::pumpUntil([&] { return os::fileSize(name) >= wavHeaderBytes + bytes; }, 10000);
  }

  // The take after a failed write: it holds what went in and no more, the
  // window heard of it once, and the stop leaves a WAV file whose sizes
  // match its data.
  void expectTakeEndedAt(std::int64_t dataBytes, RecordWriteFailure failure) {
    const std::string name = target.fileName();
    ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(ids::command::kRecordingWriteFailed) > 0; }, 10000));
    EXPECT_EQ(engine.recordWriteFailure(), failure);
    EXPECT_TRUE(engine.isRecording()) << "the window stops it, as Stop does";
    // Buffers go on filling while the window has not stopped the take yet:
    // a few rounds of the ring, none written.
    const int ring = recordDevice().bufferCount();
    uitest::pumpUntil([] { return false; }, 30 * ring);
    EXPECT_EQ(log.count(ids::command::kRecordingWriteFailed), 1);
    EXPECT_EQ(log.lastParameter2(ids::command::kRecordingWriteFailed), static_cast<std::uintptr_t>(failure));
    EXPECT_EQ(os::fileSize(name), wavHeaderBytes + dataBytes);
    EXPECT_EQ(engine.stopRecording(), 0);
    uitest::pumpUntilIdle();
    EXPECT_EQ(log.count(ids::command::kRecordingWriteFailed), 1);
    EXPECT_EQ(os::fileSize(name), wavHeaderBytes + dataBytes);

    EXPECT_EQ(target.fileName(), name);
    EXPECT_EQ(target.sampleRate(), 44100);
    EXPECT_EQ(target.channels(), 2);
    EXPECT_EQ(static_cast<std::int64_t>(target.length()), dataBytes);
    const std::vector<std::int16_t> take = readAll(target);
    EXPECT_EQ(static_cast<std::int64_t>(take.size()) * 2, dataBytes);
    EXPECT_EQ(take, expectedRecording(input, 2, 16, take.size()));
    const fixtures::SoundContents contents = fixtures::readWithSndfile(name);
    ASSERT_TRUE(contents.ok);
    EXPECT_EQ(contents.frames * 4, dataBytes);
  }

  static constexpr std::size_t inputFrames = 6000;
  testsupport::ScratchFolder folder;
  testsupport::ScopedEnvironment tmpDir{"TMPDIR"};
  DefaultFilter filter;
  AudioFile target{filter.handle};
  AudioFile second{filter.handle};
  TempProfile profile;
  CommandLog log;
  AudioMix engine;
  std::vector<std::int16_t> input;
};

struct KnownInputCase {
  const char* name;
  RecordingFormat format;
  bool underrun;  // a buffer reports a stream error (flags 0x81)
};
void PrintTo(const KnownInputCase& c, std::ostream* os) { *os << c.name; }

class RecordingKnownInputTest : public RecordingTest, public ::testing::WithParamInterface<KnownInputCase> {};

TEST_P(RecordingKnownInputTest, RecordsTheInputSampleForSample) {
  const KnownInputCase& c = GetParam();
  const RecordingFormat& format = c.format;
  startEngine(format.sampleRate());
  if (c.underrun) audio::virtualcard::injectUnderrun(1);
  const std::int64_t inputBytes =
      static_cast<std::int64_t>(inputFrames) * format.channels() * format.bitsPerSample() / 8;

  ASSERT_EQ(engine.startRecording(format, &target), 0);
  EXPECT_TRUE(engine.isRecording());
  EXPECT_EQ(engine.recordTarget(), &target);
  const std::string name = target.fileName();
  EXPECT_EQ(name, folder / "1.tmp");
  ASSERT_TRUE(recordAtLeast(name, inputBytes));

  const audio::virtualcard::DeviceSettings settings = audio::virtualcard::deviceSettings(1);
  EXPECT_EQ(settings.connectorType, static_cast<std::uint32_t>(format.connectorType()));
  EXPECT_EQ(settings.gain, 75u);
  EXPECT_TRUE(settings.recordingItemOn);

  // While it records, the file already reads as a WAV file of that format.
  {
    AudioFile reader(filter.handle);
    ASSERT_EQ(reader.open(name), 0);
    EXPECT_EQ(reader.sampleRate(), format.sampleRate());
    EXPECT_EQ(reader.channels(), format.channels());
    EXPECT_EQ(reader.bitsPerSample(), format.bitsPerSample());
    const std::vector<std::int16_t> sofar = readAll(reader);
    ASSERT_GE(sofar.size(), inputFrames * format.channels());
    EXPECT_EQ(sofar, expectedRecording(input, format.channels(), format.bitsPerSample(), sofar.size()));
    reader.close();
  }

  EXPECT_EQ(engine.stopRecording(), 0);
  EXPECT_FALSE(engine.isRecording());
  const std::int64_t bufferBytes = recordDevice().bufferSize();

  // The target now reads the finished file under the same name.
  EXPECT_EQ(target.fileName(), name);
  EXPECT_EQ(target.sampleRate(), format.sampleRate());
  EXPECT_EQ(target.channels(), format.channels());
  EXPECT_EQ(target.bitsPerSample(), format.bitsPerSample());
  EXPECT_EQ(target.length() % bufferBytes, 0u);
  const std::vector<std::int16_t> recorded = readAll(target);
  ASSERT_EQ(recorded.size(), target.sampleCount());
  EXPECT_EQ(recorded, expectedRecording(input, format.channels(), format.bitsPerSample(), recorded.size()));

  const fixtures::SoundContents contents = fixtures::readWithSndfile(name);
  ASSERT_TRUE(contents.ok);
  EXPECT_EQ(contents.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
  EXPECT_EQ(contents.sampleRate, format.sampleRate());
  EXPECT_EQ(contents.frames * contents.channels * format.bitsPerSample() / 8,
            static_cast<std::int64_t>(target.length()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingKnownInputTest,
    ::testing::Values(
        KnownInputCase{"Stereo16Bit44100Line", RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), false},
        KnownInputCase{"Mono8Bit8000Microphone", RecordingFormat(1, 8000, 8, MCI_MICROPHONE_CONNECTOR), false},
        KnownInputCase{"Mono16Bit22050", RecordingFormat(1, 22050, 16, MCI_LINE_IN_CONNECTOR), false},
        KnownInputCase{"Stereo8Bit11025", RecordingFormat(2, 11025, 8, MCI_LINE_IN_CONNECTOR), false},
        KnownInputCase{"BufferWithStreamError", RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), true}),
    [](const auto& info) { return std::string(info.param.name); });

struct LowSpaceCase {
  const char* name;
  std::int64_t freeBytes;
  bool warns;
};
void PrintTo(const LowSpaceCase& c, std::ostream* os) { *os << c.name; }

class RecordingLowSpaceTest : public RecordingTest, public ::testing::WithParamInterface<LowSpaceCase> {};

TEST_P(RecordingLowSpaceTest, PostsDriveSpaceLowAfterEveryBufferWhileBelow10MiB) {
  const LowSpaceCase& c = GetParam();
  std::mutex m;
  std::vector<std::string> asked;
  // The file system answers slowly, so that each requeued buffer has filled
  // again before the record thread is done with it.
  os::setFreeBytesOverride([&](const std::string& path) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lk(m);
    if (asked.empty() || asked.back() != path) asked.push_back(path);
    return c.freeBytes;
  });
  startEngine(44100);
  ASSERT_EQ(engine.startRecording(RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  const std::int64_t bufferBytes = recordDevice().bufferSize();
  // More buffers than the ring holds: every buffer goes round.
  ASSERT_TRUE(recordAtLeast(target.fileName(), 3 * recordDevice().bufferCount() * bufferBytes));
  engine.stopRecording();
  uitest::pumpUntilIdle();

  // One post for each buffer the record thread wrote; the buffers the stop
  // wrote itself (at most the ring, filled but not yet written) post none,
  // as the recording is over by then.
  const auto buffers = static_cast<int>(target.length() / bufferBytes);
  const int ring = recordDevice().bufferCount();
  if (c.warns) {
    EXPECT_LE(log.count(ids::command::kDriveSpaceLow), buffers);
    EXPECT_GE(log.count(ids::command::kDriveSpaceLow), buffers - ring);
    EXPECT_GT(log.count(ids::command::kDriveSpaceLow), 2 * ring);
  } else {
    EXPECT_EQ(log.count(ids::command::kDriveSpaceLow), 0);
  }
  EXPECT_EQ(log.count(ids::command::kPlaybackEnded), 0);
  std::lock_guard lk(m);
  EXPECT_EQ(asked, std::vector<std::string>{target.fileName()});
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingLowSpaceTest,
                         ::testing::Values(LowSpaceCase{"NineMiB", 9 * MiB, true},
                                           LowSpaceCase{"JustBelowTenMiB", 10 * MiB - 1, true},
                                           LowSpaceCase{"TenMiB", 10 * MiB, false},
                                           LowSpaceCase{"FourGiBBeyond32Bits", 4096 * MiB, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingTest, EachStartReopensTheDeviceInItsFormat) {
  startEngine(8000);
  const RecordingFormat formats[] = {RecordingFormat(1, 8000, 8, MCI_MICROPHONE_CONNECTOR),
                                     RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR)};
  AudioFile* targets[] = {&target, &second};
  std::int32_t firstBufferSize = -1;
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    const RecordingFormat& format = formats[i];
    ASSERT_EQ(engine.startRecording(format, targets[i]), 0);
    const MCI_MIXSETUP_PARMS& mix = *recordDevice().mixSetup();
    EXPECT_EQ(mix.ulBitsPerSample, static_cast<std::uint32_t>(format.bitsPerSample()));
    EXPECT_EQ(mix.ulSamplesPerSec, static_cast<std::uint32_t>(format.sampleRate()));
    EXPECT_EQ(mix.ulChannels, static_cast<std::uint32_t>(format.channels()));
    EXPECT_EQ(mix.ulFormatMode, static_cast<std::uint32_t>(MCI_RECORD));
    EXPECT_EQ(audio::virtualcard::deviceSettings(1).connectorType, static_cast<std::uint32_t>(format.connectorType()));
    // The first recording takes the mixer's buffers; later ones keep them.
    if (i == 0) firstBufferSize = recordDevice().bufferSize();
    EXPECT_EQ(recordDevice().bufferSize(), firstBufferSize);
    ASSERT_TRUE(recordAtLeast(targets[i]->fileName(), 4 * firstBufferSize));
    engine.stopRecording();
    EXPECT_EQ(targets[i]->sampleRate(), format.sampleRate());
    EXPECT_EQ(targets[i]->bitsPerSample(), format.bitsPerSample());
    EXPECT_EQ(targets[i]->channels(), format.channels());
  }
  EXPECT_EQ(firstBufferSize, 1024);
  EXPECT_NE(target.fileName(), second.fileName());
}

TEST_F(RecordingTest, SecondStartEndsTheFirstRecordingAndKeepsItsFile) {
  startEngine(44100);
  const RecordingFormat format(2, 44100, 16, 9);
  ASSERT_EQ(engine.startRecording(format, &target), 0);
  const std::int64_t inputBytes = inputFrames * 4;
  ASSERT_TRUE(recordAtLeast(target.fileName(), inputBytes));

  ASSERT_EQ(engine.startRecording(format, &second), 0);
  EXPECT_EQ(engine.recordTarget(), &second);
  // The first file is finished: its reader sees the input and it grows no more.
  const std::int64_t firstSize = os::fileSize(target.fileName());
  EXPECT_EQ(static_cast<std::int64_t>(target.length()) + wavHeaderBytes, firstSize);
  EXPECT_EQ(target.sampleRate(), 44100);
  const std::vector<std::int16_t> first = readAll(target);
  EXPECT_EQ(first, expectedRecording(input, 2, 16, first.size()));

  ASSERT_TRUE(recordAtLeast(second.fileName(), inputBytes + firstSize));
  EXPECT_EQ(os::fileSize(target.fileName()), firstSize);
  engine.stopRecording();
  // The device was opened afresh, so the second recording starts at the input's start.
  const std::vector<std::int16_t> next = readAll(second);
  EXPECT_EQ(next, expectedRecording(input, 2, 16, next.size()));
}

TEST_F(RecordingTest, StopEndsPlaybackAlongWithoutPlaybackEnded) {
  startEngine(44100);
  ASSERT_EQ(engine.startRecording(RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  engine.togglePause();  // paused playback plays on until it is stopped
  ASSERT_EQ(engine.startPlayback(), 0);
  ASSERT_TRUE(engine.isPlaying());
  ASSERT_TRUE(recordAtLeast(target.fileName(), 16384));
  EXPECT_EQ(engine.stopRecording(), 0);
  EXPECT_FALSE(engine.isPlaying());
  EXPECT_FALSE(engine.isPaused());
  EXPECT_FALSE(engine.isRecording());
  uitest::pumpUntilIdle();
  EXPECT_EQ(log.count(ids::command::kPlaybackEnded), 0);

  // Playback that ends by itself does tell the window.
  engine.stopPlayback(StopNotice::notify, DeviceRelease::release);
  EXPECT_TRUE(uitest::pumpUntil([&] { return log.count(ids::command::kPlaybackEnded) == 1; }));
}

// Playback along with a recording: the times told are the recording's
// alone, one per filled buffer, each a buffer's length after the one before,
// though the playback's buffers finish in between on a clock of their own.
TEST_F(RecordingTest, WhileRecordingOnlyTheRecordingsTimesAreTold) {
  startEngine(22050);
  NotificationLog times(engine);
  ASSERT_EQ(engine.startRecording(RecordingFormat(1, 22050, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  ASSERT_EQ(engine.startPlayback(), 0);
  ASSERT_TRUE(recordAtLeast(target.fileName(), 8 * recordDevice().bufferSize()));
  const std::vector<unsigned long> told = times.data(AudioMix::timeId);
  EXPECT_EQ(engine.stopRecording(), 0);
  ASSERT_GE(told.size(), 8u);
  const std::uint64_t frames = static_cast<std::uint64_t>(recordDevice().bufferSize()) / 2;
  for (std::size_t k = 0; k < told.size(); ++k) ASSERT_EQ(told[k], (k + 1) * frames * 1000 / 22050) << "time " << k;
}

// Every buffer that filled before the stop is in the take, also those the
// record thread had not written yet: the user saw their time on the display.
TEST_F(RecordingTest, StopKeepsTheBuffersThatFilledBeforeIt) {
  // Counts the filled buffers as the engine reports them (the audio
  // system's thread).
  struct FilledLog : IObserver {
    std::atomic<int> reported{0};
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
      if (event.notificationId() == AudioMix::timeId) ++reported;
      return *this;
    }
  } filled;
  // The record thread, done with its first buffer, is held until the stop
  // has begun, while the card fills the rest of the ring.
  std::atomic<bool> held{false};
  os::setFreeBytesOverride([&](const std::string&) {
    if (!held.exchange(true))
      for (int i = 0; i < 10000 && engine.isRecording(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::int64_t{4096 * MiB};
  });
  startEngine(22050);
  filled.handleNotificationsFor(engine);
  ASSERT_EQ(engine.startRecording(RecordingFormat(2, 22050, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  const int ring = recordDevice().bufferCount();
  const std::int64_t bufferBytes = recordDevice().bufferSize();
  // The first buffer written and queued again, then the whole ring filled.
  ASSERT_TRUE(uitest::pumpUntil([&] { return held && filled.reported == ring + 1; }, 10000));
  EXPECT_EQ(engine.stopRecording(), 0);
  filled.stopHandlingNotificationsFor(engine);
  EXPECT_EQ(target.length(), static_cast<std::uint64_t>((ring + 1) * bufferBytes));
  const std::vector<std::int16_t> take = readAll(target);
  EXPECT_EQ(take, expectedRecording(input, 2, 16, take.size()));
}

// The settings' reset asked for while recording waits for the stop: the
// recording goes on, its take is finished whole, and then the engine is set
// up again from the profile, stopped and able to play.
TEST_F(RecordingTest, AResetWhileRecordingWaitsForTheStopAndKeepsTheTake) {
  startEngine(44100);
  ASSERT_EQ(engine.startRecording(RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  ASSERT_TRUE(recordAtLeast(target.fileName(), 16384));
  profile.profile().addOrReplaceElementWithKey("UseDefaults", 0L, "AudioSettings");
  profile.profile().addOrReplaceElementWithKey("NumBuffers", "4", "AudioSettings");
  profile.profile().addOrReplaceElementWithKey("BufferSize", 4096L, "AudioSettings");
  engine.reset();
  EXPECT_TRUE(engine.isRecording());
  EXPECT_EQ(engine.playDevice()->bufferCount(), 8) << "not reset yet";
  const std::int64_t before = os::fileSize(target.fileName());
  ASSERT_TRUE(recordAtLeast(target.fileName(), before - wavHeaderBytes + 16384));
  EXPECT_EQ(engine.stopRecording(), 0);
  EXPECT_FALSE(engine.isRecording());
  EXPECT_EQ(engine.recordTarget(), &target);
  const std::vector<std::int16_t> take = readAll(target);
  EXPECT_GE(static_cast<std::int64_t>(take.size()) * 2, before - wavHeaderBytes + 16384);
  EXPECT_EQ(take, expectedRecording(input, 2, 16, take.size()));

  ASSERT_NE(engine.playDevice(), nullptr);
  EXPECT_EQ(engine.playDevice()->bufferCount(), 4);
  EXPECT_FALSE(engine.isPlaying());
  ASSERT_EQ(engine.startPlayback(), 0);
  EXPECT_TRUE(uitest::pumpUntil([&] { return log.count(ids::command::kPlaybackEnded) == 1; }));
}

// The file system takes only so much of the take (the write limit, or a
// full disk): the recording keeps every byte that went in as a valid WAV
// file and tells the window once, with the reason, then writes nothing more
// until it is stopped.
struct WriteFailureCase {
  const char* name;
  std::int64_t dataBytes;  // of samples the file system takes
  std::int64_t freeBytes;  // what the file system reports then
  RecordWriteFailure failure;
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class RecordingWriteFailureTest : public RecordingTest, public ::testing::WithParamInterface<WriteFailureCase> {
};

TEST_P(RecordingWriteFailureTest, TheTakeEndsAtTheFailedWriteAndKeepsWhatWentIn) {
  const WriteFailureCase& c = GetParam();
  os::setFreeBytesOverride([&](const std::string&) { return c.freeBytes; });
  testsupport::ScopedEnvironment limit("ORVELLA_WRITE_LIMIT", std::to_string(wavHeaderBytes + c.dataBytes));
  startEngine(44100);
  ASSERT_EQ(engine.startRecording(RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  ASSERT_GT(recordDevice().bufferSize() * 3, c.dataBytes) << "the limit lies within the first buffers";
  expectTakeEndedAt(c.dataBytes, c.failure);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingWriteFailureTest,
    ::testing::Values(
        // A buffer and a half: the second buffer's write comes back short.
        WriteFailureCase{"DiskFullWithinABuffer", 24576, MiB, RecordWriteFailure::diskFull},
        WriteFailureCase{"WriteErrorWithinABuffer", 24576, 4096 * MiB, RecordWriteFailure::writeError},
        WriteFailureCase{"NoRoomAfterTheHeader", 0, 0, RecordWriteFailure::diskFull}),
    [](const auto& info) { return std::string(info.param.name); });

// A real file system that fills: a small tmpfs as the temporary folder.
TEST_F(RecordingTest, AFullFileSystemEndsTheTakeAsAFullDisk) {
  const std::string mountPoint = folder / "small";
  ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
  if (::mount("orvella-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=128k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{mountPoint};
  tmpDir.set(mountPoint);
  startEngine(44100);
  ASSERT_EQ(engine.startRecording(RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  ASSERT_TRUE(uitest::pumpUntil([&] { return log.count(ids::command::kRecordingWriteFailed) > 0; }, 10000));
  const std::int64_t dataBytes = os::fileSize(target.fileName()) - wavHeaderBytes;
  EXPECT_GT(dataBytes, 0);
  EXPECT_LT(dataBytes, 128 * 1024);
  expectTakeEndedAt(dataBytes, RecordWriteFailure::diskFull);
  target.close();
}

// The stop writes the buffers that filled while the record thread was held;
// one of those fails too: the take keeps what went in, and the window hears it.
TEST_F(RecordingTest, AFailedWriteAtTheStopIsReportedToo) {
  std::atomic<bool> held{false};
  os::setFreeBytesOverride([&](const std::string&) {
    if (!held.exchange(true))
      for (int i = 0; i < 10000 && engine.isRecording(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::int64_t{4096 * MiB};
  });
  constexpr std::int64_t bufferBytes = 8192;
  testsupport::ScopedEnvironment limit("ORVELLA_WRITE_LIMIT", std::to_string(wavHeaderBytes + bufferBytes * 3 / 2));
  startEngine(22050);
  ASSERT_EQ(engine.startRecording(RecordingFormat(2, 22050, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  ASSERT_EQ(recordDevice().bufferSize(), bufferBytes);
  ASSERT_TRUE(uitest::pumpUntil([&] { return held.load(); }, 10000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the ring fills meanwhile
  EXPECT_EQ(log.count(ids::command::kRecordingWriteFailed), 0);
  EXPECT_EQ(engine.stopRecording(), 0);
  uitest::pumpUntilIdle();
  EXPECT_EQ(log.count(ids::command::kRecordingWriteFailed), 1);
  EXPECT_EQ(engine.recordWriteFailure(), RecordWriteFailure::writeError);
  EXPECT_EQ(static_cast<std::int64_t>(target.length()), bufferBytes * 3 / 2);
  const std::vector<std::int16_t> take = readAll(target);
  EXPECT_EQ(take, expectedRecording(input, 2, 16, take.size()));
}

struct FailureCase {
  const char* name;
  bool withTarget;
  bool folderMissing;
  RecordingFormat format;
  std::int64_t fileBytes;  // -1: no file made, or none left
  const char* writeLimit = nullptr;  // bytes the file system takes of the file
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RecordingFailureTest : public RecordingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RecordingFailureTest, FailingStartReturnsMinus1AndRecordsNothing) {
  const FailureCase& c = GetParam();
  os::setFreeBytesOverride([](const std::string&) { return std::int64_t{MiB}; });
  startEngine(44100);
  if (c.folderMissing) tmpDir.set(folder / "missing");
  testsupport::ScopedEnvironment limit("ORVELLA_WRITE_LIMIT", c.writeLimit ? std::optional<std::string>(c.writeLimit)
                                                                            : std::nullopt);
  AudioFile* file = c.withTarget ? &target : nullptr;

  EXPECT_EQ(engine.startRecording(c.format, file), -1);
  EXPECT_EQ(engine.recordTarget(), file);
  EXPECT_FALSE(engine.isRecording());
  uitest::pumpUntil([] { return false; }, 50);
  EXPECT_EQ(log.count(ids::command::kDriveSpaceLow), 0);
  EXPECT_EQ(os::fileSize(folder / "1.tmp"), c.fileBytes);
  if (c.fileBytes < 0) {
    EXPECT_FALSE(recordDevice().isReady());  // the device was left alone
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingFailureTest,
    ::testing::Values(
        FailureCase{"NoTarget", false, false, RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), -1},
        FailureCase{"FileCannotBeCreated", true, true, RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), -1},
        // The filter takes the format, the card refuses it: the file keeps
        // its header and no sample.
        FailureCase{"DeviceRefusesFormat", true, false, RecordingFormat(1, 500, 16, MCI_LINE_IN_CONNECTOR),
                    wavHeaderBytes},
        // The disk is full before the header: the file would hold no
        // format, so it goes, and the device is left alone.
        FailureCase{"NoRoomForTheHeader", true, false, RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), -1,
                    "0"},
        FailureCase{"HeaderCutShort", true, false, RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), -1,
                    "20"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
