// The playback engine end to end: files opened through default.fil into the
// stream table, mixed by the real engine on the virtual card in fast pacing,
// and the captured mix compared sample by sample with a mix computed here
// from the files' converted streams.

#include "engine/AudioMix.h"
#include "engine/RecordingFormat.h"
#include "engine/AudioSource.h"
#include "engine/SharedProfile.h"
#include "engine/StreamTable.h"
#include "engine_audio_support.h"
#include "tests/support/Environment.h"
#include "tests/support/ReferenceConverter.h"
#include "tests/platform/mmio/AudioFixtures.h"

#include "platform/audio/Mci.h"
#include "platform/audio/VirtualCard.h"
#include "platform/os/Files.h"
#include "platform/os/Module.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace enginetest;

namespace {

constexpr int kOutputRate = 44100;

// What the source plays of a file: the samples themselves at the output
// rate, else the tests' own reference converter's output for each channel
// of the whole file (never the engine's converter, so that a fault in it
// cannot hide in the expectation).
std::vector<short> convertedStream(const std::vector<short>& interleaved, int channels, long rate,
                                   const ConverterMethod& method) {
  return reference::convertInterleaved(interleaved, channels, static_cast<double>(kOutputRate) / rate, method);
}

// One track of an expected mix: its converted stream and the volumes that
// reach each side after balance.
struct Voice {
  std::vector<short> stream;
  int channels;
  int left;
  int right;
  std::size_t frames() const { return stream.size() / static_cast<std::size_t>(channels); }
};

// The sum of the voices, each sample scaled by volume / 256 toward zero,
// clamped to 16 bits; `frames` stereo frames.
std::vector<short> expectedMix(const std::vector<Voice>& voices, std::size_t frames) {
  std::vector<short> mix(frames * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    long left = 0, right = 0;
    for (const Voice& v : voices) {
      if (f >= v.frames()) continue;
      const int l = v.stream[f * v.channels];
      const int r = v.channels >= 2 ? v.stream[f * v.channels + 1] : l;
      left += l * v.left / 256;
      right += r * v.right / 256;
    }
    mix[2 * f] = static_cast<short>(std::clamp(left, -32768L, 32767L));
    mix[2 * f + 1] = static_cast<short>(std::clamp(right, -32768L, 32767L));
  }
  return mix;
}

// The captured length: every buffer up to the one in which the longest
// voice ends (one more when it ends on a buffer's edge).
std::size_t playedFrames(const std::vector<Voice>& voices, std::size_t bufferFrames) {
  std::size_t longest = 0;
  for (const Voice& v : voices) longest = std::max(longest, v.frames());
  return (longest / bufferFrames + 1) * bufferFrames;
}

void expectSamples(const std::vector<short>& played, const std::vector<short>& expected) {
  ASSERT_EQ(played.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(played[i], expected[i]) << "frame " << i / 2 << (i % 2 ? " right" : " left");
}

class PlaybackTest : public AudioSystemTest {
 protected:
  void SetUp() override {
    AudioSystemTest::SetUp();
    ASSERT_EQ(os::loadModule(ORVELLA_RUN_DIR "/default.fil", &module), 0);
    capture = dir.path("MIX.wav");
  }
  void TearDown() override {
    engine.shutdown();
    for (int slot : slots) StreamTable::instance()->releaseFile(slot);
    sharedProfile = nullptr;
    if (module) os::freeModule(module);
    AudioSystemTest::TearDown();
  }

  // The engine on the virtual card in fast pacing, capturing, with these
  // options besides.
  void startEngine(std::vector<std::pair<std::string, std::string>> options = {}) {
    options.insert(options.begin(), {{"PACING", "fast"}, {"CAPTURE", capture}});
    useVirtualCard(options);
    ASSERT_EQ(engine.init(&profileFile.profile()), 0);
    engine.setNotifyWindow(&commands.window);
    frames = static_cast<std::size_t>(engine.playDevice()->bufferSize() / 4);
  }
  std::size_t bufferFrames() const { return frames; }

  // A file written here, opened into the stream table with a source.
  std::string writeFile(const std::string& name, long rate, int channels, const std::vector<short>& samples) {
    const std::string path = dir.path(name);
    EXPECT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, static_cast<int>(rate),
                                     samples));
    return path;
  }
  AudioSource* openTrack(const std::string& path) {
    StreamTable* table = StreamTable::instance();
    const int slot = table->openFile(path, module, 1);
    EXPECT_GE(slot, 0);
    if (slot < 0) return nullptr;
    slots.push_back(slot);
    AudioSource* source = table->sourceFor(table->fileAt(slot));
    EXPECT_NE(source, nullptr);
    return source;
  }
  // As the waveform mode starts a track for Play.
  static void startTrack(AudioSource* source) {
    source->seek(0);
    source->fill(1);
    source->play();
  }
  // A stereo file at the output rate, opened and started as a track.
  void startedTrack(const std::string& name, const std::vector<short>& signal, AudioSource*& source) {
    source = openTrack(writeFile(name, kOutputRate, 2, signal));
    ASSERT_NE(source, nullptr);
    startTrack(source);
  }
  // Plays until the engine posts playback-ended; the captured samples.
  std::vector<short> playToEnd() {
    engine.startPlayback();
    EXPECT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) > 0; }, 60000));
    return capturedSamples();
  }
  // The engine pauses itself from the notification of the given finished
  // buffer, as a pause that comes while it plays.
  void pauseAfterBuffers(NotificationLog& log, int buffers) {
    log.onNotification([this, buffers, finished = std::make_shared<std::atomic<int>>(0)](const INotificationEvent&) {
      if (++*finished == buffers) engine.togglePause();
    });
  }
  // Starts the playback and waits until that pause has come.
  void playUntilPausedAfter(NotificationLog& log, int buffers) {
    pauseAfterBuffers(log, buffers);
    engine.startPlayback();
    ASSERT_TRUE(uitest::pumpUntil([&] { return engine.isPaused(); }, 20000));
  }
  std::vector<short> capturedSamples() {
    engine.shutdown();  // closes the capture file
    const fixtures::SoundContents contents = fixtures::readWithSndfile(capture);
    EXPECT_TRUE(contents.ok);
    EXPECT_EQ(contents.channels, 2);
    EXPECT_EQ(contents.sampleRate, kOutputRate);
    return contents.samples;
  }

  testsupport::TempFolder dir;
  std::string capture;
  TempProfile profileFile;
  os::ModuleHandle module = nullptr;
  CommandLog commands;
  AudioMix engine;
  std::vector<int> slots;
  std::size_t frames = 0;  // per playback buffer
};

TEST_F(PlaybackTest, WithNoActiveSourceOneSilentBufferPlaysAndPlaybackEndedIsPosted) {
  ASSERT_NO_FATAL_FAILURE(startEngine());
  openTrack(writeFile("idle.wav", kOutputRate, 2, fixtures::testSignal(5000, 2)));  // bound, never started
  const std::vector<short> played = playToEnd();
  EXPECT_EQ(played, std::vector<short>(bufferFrames() * 2, 0));
  uitest::pumpUntilIdle();
  EXPECT_EQ(commands.count(ids::command::kPlaybackEnded), 1);
  EXPECT_FALSE(engine.isPlaying());
}

struct LevelCase {
  const char* name;
  int channels;
  int copies;  // tracks playing the same file in phase
  short balance;
  short leftVolume, rightVolume;
  int left, right;  // the volumes that reach each side
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class LevelTest : public PlaybackTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTest, EachSampleIsScaledByItsSidesVolume) {
  const LevelCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(startEngine());
  const std::vector<short> signal = fixtures::testSignal(30000, c.channels);
  const std::string path = writeFile("level.wav", kOutputRate, c.channels, signal);
  std::vector<Voice> voices;
  for (int i = 0; i < c.copies; ++i) {
    AudioSource* source = openTrack(path);
    ASSERT_NE(source, nullptr);
    source->setLeftVolume(c.leftVolume);
    source->setRightVolume(c.rightVolume);
    source->setBalance(c.balance);
    startTrack(source);
    voices.push_back(Voice{signal, c.channels, c.left, c.right});
  }
  const std::vector<short> expected = expectedMix(voices, playedFrames(voices, bufferFrames()));
  if (c.copies > 1) {
    EXPECT_NE(std::find(expected.begin(), expected.end(), 32767), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), -32768), expected.end());
  }
  expectSamples(playToEnd(), expected);
  EXPECT_EQ(commands.count(ids::command::kPlaybackEnded), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelTest,
    ::testing::Values(LevelCase{"balance_0", 2, 1, 0, 255, 255, 255, 255},
                      LevelCase{"balance_64_leaves_75_percent_left", 2, 1, 64, 255, 255, 191, 255},
                      LevelCase{"balance_64_of_200", 2, 1, 64, 200, 255, 150, 255},
                      LevelCase{"balance_128_halves_left", 2, 1, 128, 255, 255, 127, 255},
                      LevelCase{"balance_256_silences_left", 2, 1, 256, 255, 255, 0, 255},
                      LevelCase{"balance_minus_256_silences_right", 2, 1, -256, 255, 255, 255, 0},
                      LevelCase{"balance_minus_100", 2, 1, -100, 255, 255, 255, 153},
                      LevelCase{"mono_on_both_sides", 1, 1, 0, 100, 200, 100, 200},
                      LevelCase{"mono_balance_minus_128", 1, 1, -128, 255, 255, 255, 127},
                      LevelCase{"two_full_scale_in_phase_clip", 2, 2, 0, 255, 255, 255, 255}),
    [](const auto& info) { return std::string(info.param.name); });

struct MixMethod {
  const char* name;
  const char* filter;  // "Filter" in the shared profile; none: linear
  ConverterMethod method;
};
void PrintTo(const MixMethod& m, std::ostream* os) { *os << m.name; }

class MixTest : public PlaybackTest, public ::testing::WithParamInterface<MixMethod> {};

TEST_P(MixTest, FilesOfSeveralRatesMixToTheSumOfTheirConvertedStreams) {
  const MixMethod& m = GetParam();
  if (m.filter) {
    profileFile.profile().addOrReplaceElementWithKey("Filter", m.filter, "AudioSettings");
    sharedProfile = &profileFile.profile();
  }
  ASSERT_NO_FATAL_FAILURE(startEngine());
  struct File {
    long rate;
    int channels;
    std::size_t frames;
  };
  // The 8,000 and 11,025 Hz rings wrap several times, the stereo one mid-frame.
  const File files[] = {{44100, 2, 40000}, {22050, 1, 15000}, {8000, 2, 9000}, {11025, 1, 20000}};
  std::vector<Voice> voices;
  for (const File& f : files) {
    const std::vector<short> signal = fixtures::testSignal(f.frames, f.channels);
    AudioSource* source = openTrack(writeFile(std::to_string(f.rate) + ".wav", f.rate, f.channels, signal));
    ASSERT_NE(source, nullptr);
    startTrack(source);
    voices.push_back(
        Voice{convertedStream(signal, f.channels, f.rate, m.method), f.channels, 255, 255});
  }
  expectSamples(playToEnd(), expectedMix(voices, playedFrames(voices, bufferFrames())));
}

INSTANTIATE_TEST_SUITE_P(Methods, MixTest,
                         ::testing::Values(MixMethod{"linear", nullptr, converter::kLinear},
                                           MixMethod{"large", "H", converter::kLarge}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stereo stream as one track at volume 255 plays it.
std::vector<short> fullVolume(const std::vector<short>& stereo) {
  return expectedMix({Voice{stereo, 2, 255, 255}}, stereo.size() / 2);
}

// Splits a capture into buffers: each one either the next buffer of the
// expected stream or silence. The indices of the silent buffers, or a
// failure when a buffer is neither or the stream was not played out.
::testing::AssertionResult silentBuffers(const std::vector<short>& played, const std::vector<short>& stream,
                                         std::size_t bufferFrames, bool silenceConsumes,
                                         std::vector<std::size_t>& silent) {
  const std::size_t n = bufferFrames * 2;
  if (played.size() % n != 0) return ::testing::AssertionFailure() << "partial buffer";
  std::size_t next = 0;  // expected buffer
  for (std::size_t b = 0; b * n < played.size(); ++b) {
    auto buffer = played.begin() + static_cast<long>(b * n);
    std::vector<short> want(n, 0);
    for (std::size_t i = 0; i < n && next * n + i < stream.size(); ++i) want[i] = stream[next * n + i];
    if (std::equal(want.begin(), want.end(), buffer)) {
      next++;
    } else if (std::all_of(buffer, buffer + static_cast<long>(n), [](short s) { return s == 0; })) {
      silent.push_back(b);
      if (silenceConsumes) next++;
    } else {
      return ::testing::AssertionFailure() << "buffer " << b << " is neither silence nor stream buffer " << next;
    }
  }
  if (next * n < stream.size()) return ::testing::AssertionFailure() << "stream ended early at buffer " << next;
  return ::testing::AssertionSuccess();
}

struct PremixCase {
  long bufferSize;
  const char* numBuffers;
  std::size_t premixed;
};
void PrintTo(const PremixCase& c, std::ostream* os) { *os << c.bufferSize << "x" << c.numBuffers; }

class PremixTest : public PlaybackTest, public ::testing::WithParamInterface<PremixCase> {};

// The buffers that are not premixed are queued silent, and the stream goes
// on after them where the premix left it.
TEST_P(PremixTest, PremixesTheRateDivBufferPlusRateModBuffer) {
  const PremixCase& c = GetParam();
  IProfile& profile = profileFile.profile();
  profile.addOrReplaceElementWithKey("UseDefaults", 0L, "AudioSettings");
  profile.addOrReplaceElementWithKey("BufferSize", c.bufferSize, "AudioSettings");
  profile.addOrReplaceElementWithKey("NumBuffers", c.numBuffers, "AudioSettings");
  ASSERT_NO_FATAL_FAILURE(startEngine());
  const std::size_t count = static_cast<std::size_t>(engine.playDevice()->bufferCount());
  const std::vector<short> signal = fixtures::testSignal(60000, 2);
  AudioSource* source = nullptr;
  ASSERT_NO_FATAL_FAILURE(startedTrack("premix.wav", signal, source));
  const std::vector<short> played = playToEnd();
  std::vector<std::size_t> silent;
  ASSERT_TRUE(silentBuffers(played, fullVolume(signal), bufferFrames(), false, silent));
  std::vector<std::size_t> expected;
  for (std::size_t b = c.premixed; b < count; ++b) expected.push_back(b);
  // The buffer that holds the end may be silent too when the file ends on its edge.
  if (!silent.empty() && silent.back() == played.size() / (2 * bufferFrames()) - 1) silent.pop_back();
  EXPECT_EQ(silent, expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PremixTest,
                         ::testing::Values(PremixCase{4096, "8", 8}, PremixCase{4900, "16", 9}));

TEST_F(PlaybackTest, AMutedTrackKeepsItsPlaceAndIsHeardWhenUnmuted) {
  ASSERT_NO_FATAL_FAILURE(startEngine());
  const std::vector<short> signal = fixtures::testSignal(80000, 2);
  AudioSource* source = openTrack(writeFile("mute.wav", kOutputRate, 2, signal));
  ASSERT_NE(source, nullptr);
  source->setMuted(1);
  startTrack(source);
  NotificationLog log(engine);
  std::atomic<int> finished{0};
  log.onNotification([&](const INotificationEvent&) {
    if (++finished == 4) source->setMuted(0);
  });
  const std::vector<short> played = playToEnd();
  std::vector<std::size_t> silent;
  ASSERT_TRUE(silentBuffers(played, fullVolume(signal), bufferFrames(), true, silent));
  ASSERT_FALSE(silent.empty());
  EXPECT_EQ(silent.front(), 0u);
  EXPECT_EQ(silent.back(), silent.size() - 1);  // heard from one buffer on to the end
  EXPECT_LT(silent.size(), played.size() / (2 * bufferFrames()) - 2);
}

TEST_F(PlaybackTest, PauseTwiceResumesAndPausedBuffersAreSilent) {
  ASSERT_NO_FATAL_FAILURE(startEngine());
  const std::vector<short> signal = fixtures::testSignal(80000, 2);
  AudioSource* source = nullptr;
  ASSERT_NO_FATAL_FAILURE(startedTrack("pause.wav", signal, source));
  NotificationLog log(engine);
  ASSERT_NO_FATAL_FAILURE(playUntilPausedAfter(log, 3));
  // Give the mixer time to fill the buffer that finished with the pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(commands.count(ids::command::kPlaybackEnded), 0);
  engine.togglePause();
  EXPECT_FALSE(engine.isPaused());
  ASSERT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) > 0; }, 60000));
  const std::vector<short> played = capturedSamples();
  std::vector<std::size_t> silent;
  ASSERT_TRUE(silentBuffers(played, fullVolume(signal), bufferFrames(), false, silent));
  ASSERT_FALSE(silent.empty());
  EXPECT_EQ(silent.back() - silent.front() + 1, silent.size());  // one stretch
  EXPECT_GE(silent.front(), 3u);
}

// The workspace deletes the table as it goes, and the engine's threads may
// still be mixing or reading ahead then: they must find the table's sources
// reset, never freed memory, and the playback ends as when its files end.
TEST_F(PlaybackTest, TheTableDeletedWhilePlayingEndsThePlayback) {
  ASSERT_NO_FATAL_FAILURE(startEngine());
  AudioSource* source = nullptr;
  ASSERT_NO_FATAL_FAILURE(startedTrack("long.wav", fixtures::testSignal(400000, 2), source));
  // Paused after a few buffers, so that the file cannot have played out
  // before the table goes; the mixer and the read-ahead run on meanwhile.
  NotificationLog log(engine);
  ASSERT_NO_FATAL_FAILURE(playUntilPausedAfter(log, 3));
  delete StreamTable::instance();
  slots.clear();
  engine.togglePause();
  ASSERT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) > 0; }, 20000));
  EXPECT_FALSE(engine.isPlaying());
  const std::vector<short> played = capturedSamples();
  EXPECT_LT(played.size(), std::size_t{400000} * 2);
}

TEST_F(PlaybackTest, ALoopingTrackPlaysOnWithoutAGap) {
  ASSERT_NO_FATAL_FAILURE(startEngine());
  const std::vector<short> signal = fixtures::testSignal(10001, 2);  // ends inside a buffer
  AudioSource* source = openTrack(writeFile("loop.wav", kOutputRate, 2, signal));
  ASSERT_NE(source, nullptr);
  source->toggleLoop();
  startTrack(source);
  // Once loop is switched off again, the track ends at its next end.
  NotificationLog log(engine);
  std::atomic<int> finished{0};
  log.onNotification([&](const INotificationEvent&) {
    if (++finished == 12) source->toggleLoop();
  });
  const std::vector<short> played = playToEnd();
  const std::vector<short> once = fullVolume(signal);
  ASSERT_GE(played.size(), 4 * once.size());
  const std::size_t looped = played.size() / once.size() * once.size();
  for (std::size_t i = 0; i < looped; ++i) ASSERT_EQ(played[i], once[i % once.size()]) << "frame " << i / 2;
  EXPECT_TRUE(std::all_of(played.begin() + static_cast<long>(looped), played.end(), [](short s) { return s == 0; }));
  EXPECT_LT(played.size() - looped, 2 * bufferFrames() * 2);
  EXPECT_EQ(commands.count(ids::command::kPlaybackEnded), 1);
}

// Multitrack recording: the tracks play while the card records. Their end
// stops the mixing but not the device, and posts no playback-ended;
// stopping the recording stops the playback with it, again without it.
TEST_F(PlaybackTest, TracksPlayingAlongARecordingEndWithoutPlaybackEnded) {
  // The recording target is made in the test's folder.
  const testsupport::ScopedEnvironment tmpDir("TMPDIR", dir.path());
  ASSERT_NO_FATAL_FAILURE(startEngine({{"TONE", "440"}}));

  const std::vector<short> signal = fixtures::testSignal(5000, 2);
  AudioSource* source = nullptr;
  ASSERT_NO_FATAL_FAILURE(startedTrack("track.wav", signal, source));
  AudioFile target(module);
  ASSERT_EQ(engine.startRecording(RecordingFormat(2, 44100, 16, MCI_LINE_IN_CONNECTOR), &target), 0);
  engine.startPlayback();

  // Far more is recorded than the track lasts.
  EXPECT_TRUE(uitest::pumpUntil([&] { return os::fileSize(target.fileName()) > 1 << 20; }, 20000));
  EXPECT_TRUE(engine.isRecording());
  EXPECT_FALSE(engine.isPlaying()) << "the end of all tracks stops the mixing";
  EXPECT_EQ(engine.stopRecording(), 0);
  EXPECT_FALSE(engine.isRecording());
  uitest::pumpUntilIdle();
  EXPECT_EQ(commands.count(ids::command::kPlaybackEnded), 0);

  const std::vector<short> played = capturedSamples();
  ASSERT_GE(played.size(), signal.size());
  EXPECT_EQ(played.size() % (bufferFrames() * 2), 0u);
  expectSamples(std::vector<short>(played.begin(), played.begin() + static_cast<long>(signal.size())),
                fullVolume(signal));
  EXPECT_TRUE(std::all_of(played.begin() + static_cast<long>(signal.size()), played.end(),
                          [](short s) { return s == 0; }));
  target.close();
}

}  // namespace

namespace {

// Sharing on every play: the device is asked for at each Play and released
// at each end, and each play hears the loss and the regain.
TEST_F(PlaybackTest, EveryPlayHearsLossAndRegainOfTheDevice) {
  ASSERT_NO_FATAL_FAILURE(startEngine());
  NotificationLog sharing(*engine.playDevice());
  AudioSource* source = openTrack(writeFile("shared.wav", kOutputRate, 2, fixtures::testSignal(20000, 2)));
  ASSERT_NE(source, nullptr);
  for (int play = 1; play <= 2; play++) {
    SCOPED_TRACE(play);
    const int gained = sharing.count(DeviceInstance::acquiredDeviceId);
    startTrack(source);
    source->toggleLoop();  // plays until the test lets it end
    engine.stopPlayback(StopNotice::silent, DeviceRelease::keep);
    engine.startPlayback();
    ASSERT_TRUE(uitest::pumpUntil([&] { return sharing.count(DeviceInstance::acquiredDeviceId) == gained + 1; }));
    audio::virtualcard::takeDevice(1);
    ASSERT_TRUE(uitest::pumpUntil([&] { return sharing.count(DeviceInstance::passedDeviceId) == play; }));
    audio::virtualcard::returnDevice(1);
    ASSERT_TRUE(uitest::pumpUntil([&] { return sharing.count(DeviceInstance::acquiredDeviceId) == gained + 2; }));
    source->toggleLoop();
    ASSERT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) == play; }, 20000));
  }
}

struct UnderrunCase {
  const char* name;
  bool onTheLast;  // else on the second buffer
};
void PrintTo(const UnderrunCase& c, std::ostream* os) { *os << c.name; }

class UnderrunTest : public PlaybackTest, public ::testing::WithParamInterface<UnderrunCase> {};

// A buffer that played after a gap counts as played: the mix goes on whole
// and, on the buffer that holds the end, playback ends as usual.
TEST_P(UnderrunTest, ABufferReportedWithAnUnderrunCountsAsPlayed) {
  ASSERT_NO_FATAL_FAILURE(startEngine());
  const std::vector<short> signal = fixtures::testSignal(30000, 2);
  AudioSource* source = nullptr;
  ASSERT_NO_FATAL_FAILURE(startedTrack("underrun.wav", signal, source));
  const std::vector<Voice> voices{Voice{signal, 2, 255, 255}};
  const std::size_t frames = playedFrames(voices, bufferFrames());
  const int buffers = static_cast<int>(frames / bufferFrames());
  ASSERT_GE(buffers, 3);
  const int hit = GetParam().onTheLast ? buffers - 1 : 1;
  NotificationLog log(engine);
  std::atomic<int> finished{0};
  // Asked for while buffer hit - 1 finishes, so the next one to finish reports it.
  log.onNotification([&](const INotificationEvent&) {
    if (++finished == hit) audio::virtualcard::injectUnderrun(1);
  });
  engine.startPlayback();
  ASSERT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) > 0; }, 20000));
  EXPECT_FALSE(engine.isPlaying());
  {
    NotificationLog sharing(*engine.playDevice());
    audio::virtualcard::takeDevice(1);
    uitest::pumpUntilIdle();
    EXPECT_EQ(sharing.count(DeviceInstance::passedDeviceId), 0) << "the device was released at the end";
  }
  expectSamples(capturedSamples(), expectedMix(voices, frames));
  EXPECT_EQ(commands.count(ids::command::kPlaybackEnded), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnderrunTest,
                         ::testing::Values(UnderrunCase{"OnTheSecondBuffer", false},
                                           UnderrunCase{"OnTheBufferThatHoldsTheEnd", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
