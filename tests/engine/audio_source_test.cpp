/*
 * Binds sources to small sound files and checks, sample by sample, what they hand out while they
 * play, seek, pause, rewind and reset. The earlier tests read through a test filter whose sample
 * values follow from their position, so a wrong offset shows at once. The later ones write WAV
 * files, read them through the default filter and compare the result with a conversion of the
 * whole file in one piece. No read-ahead thread runs here: samples arrive through play(), an
 * explicit fill() or nextSample() itself. The output rate belongs to the process, not to a source,
 * and must be set before bind().
 */
#include "engine/AudioSource.h"
#include "engine/Resampler.h"
#include "platform/os/CriticalSection.h"
#include "tests/support/ReferenceConverter.h"
#include "tests/engine/source_fixtures.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Read before any test sets the rate (the value is constant-initialised).
const long initialOutputRate = AudioSource::outputRate();

// Every sample a source gives until it reports the end, pulled as the mixer
// pulls them: inside the process-wide lock.
std::vector<short> drain(AudioSource& source, std::size_t limit = 4000000) {
  std::vector<short> samples;
  os::CritSecGuard guard;
  for (;;) {
    int end = 0;
    const short sample = source.nextSample(end);
    // The sample that comes with end == -1 is filler and is left out. The limit keeps a source
    // that never ends from hanging the test; a result of exactly that size means the drain was cut
    // off.
    if (end == -1 || samples.size() >= limit) break;
    samples.push_back(sample);
  }
  return samples;
}

std::vector<short> take(AudioSource& source, std::size_t count) {
  std::vector<short> samples;
  os::CritSecGuard guard;
  for (std::size_t i = 0; i < count; ++i) {
    int end = 0;
    // Unlike drain(), this keeps the sample returned with the end mark, so a stream that runs out
    // yields its remaining samples plus one filler, unless count was reached first.
    samples.push_back(source.nextSample(end));
    if (end == -1) break;
  }
  return samples;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  // Some tests leave the rate at 0 or 4001, and the value outlives them, so it is put back before
  // each test.
  void SetUp() override { AudioSource::setOutputRate(44100); }

  // The count of samples covers all channels together: 1000 stereo samples are 500 frames. The
  // returned reference stays good when later calls grow the vector, because the vector holds
  // pointers and the files themselves do not move.
  AudioFile& open(long rate, int channels, unsigned long samples, const std::string& options = "") {
    const std::string name = "f" + std::to_string(files.size()) + ".wav";
    syntheticFile(folder, name, rate, channels, samples, options);
    files.push_back(std::make_unique<AudioFile>(filter.handle));
    files.back()->open(name);
    return *files.back();
  }

  // Members are destroyed from last to first: the source goes before the files it may be bound to,
  // those before the filter whose handle they were given, and the folder goes last.
  testsupport::ScratchFolder folder;
  TestFilter filter{folder, ENGINE_TF_WAVSND, "wavsnd.fil"};
  std::vector<std::unique_ptr<AudioFile>> files;
  AudioSource source;
};

// Compares the copy taken at start-up, since SetUp has already set 44,100 by the time this body
// runs.
TEST_F(AudioSourceTest, TheOutputRateIs4400UntilTheEngineSetsIt) { EXPECT_EQ(initialOutputRate, 4400); }

TEST_F(AudioSourceTest, ANewSourceIsUnboundAndPlaysNothing) {
  EXPECT_EQ(source.file(), nullptr);
  EXPECT_EQ(source.isActive(), 0);
  EXPECT_EQ(source.fill(1), -1);
  EXPECT_EQ(source.seek(0), -1);
  int end = 0;
  {
    os::CritSecGuard guard;
    // With nothing bound the caller still gets a usable value, silence, and learns only from end
    // that there is no stream.
    EXPECT_EQ(source.nextSample(end), 0);
  }
  EXPECT_EQ(end, -1);
  EXPECT_EQ(source.isStopped(), 1);
}

// The step is the file rate over the output rate in 1024ths, rounded down: 8000 * 1024 / 44100 =
// 185.8 gives 185, 22,050 gives 512 and an equal rate gives 1024.
struct BindCase {
  long rate;
  int channels;
  int step;
};

// GoogleTest finds this by the parameter's type and uses it when it prints a case; without it a
// failure would show the struct as raw bytes.
void PrintTo(const BindCase& c, std::ostream* os) { *os << c.rate << "Hz_" << c.channels << "ch"; }

class BindTest : public AudioSourceTest, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BindTest, BindSizesTheRingForThreeSecondsOfTheFileRate) {
  const BindCase& c = GetParam();
  AudioFile& file = open(c.rate, c.channels, 1000);
  source.setVolume(100);
  // Sets the left side apart from the overall volume, so that the checks below can tell that
  // bind() puts both sides back to 100.
  source.setLeftVolume(3);
  source.bind(&file, converter::kLinear);
  EXPECT_EQ(source.file(), &file);
  EXPECT_NE(source.clone(), nullptr);
  EXPECT_EQ(source.step(), c.step);
  // The channel count plays no part: the 22,050 Hz stereo case gets 66,150, just as a mono file
  // would.
  EXPECT_EQ(source.capacity(), 3 * c.rate);
  ASSERT_NE(source.ring(), nullptr);
  // One slot more than the capacity stays free. Without it a full ring would have equal read and
  // write indices and look empty.
  EXPECT_EQ(source.ring()->size, 3 * c.rate + 1);
  EXPECT_EQ(source.ring()->count, 0);
  EXPECT_EQ(source.leftVolume(), 100);
  EXPECT_EQ(source.rightVolume(), 100);
  ASSERT_NE(source.resampler(), nullptr);
  EXPECT_EQ(source.resampler()->inputOffset(), 10);  // linear
}

INSTANTIATE_TEST_SUITE_P(Rates, BindTest,
                         ::testing::Values(BindCase{8000, 1, 185}, BindCase{22050, 2, 512},
                                           BindCase{44100, 2, 1024}, BindCase{48000, 1, 1114}));

TEST_F(AudioSourceTest, AFileWithoutRateOrChannelsIsNotBound) {
  // The third case has a good rate and channel count and differs only in the fixture's option. A
  // refused bind leaves the source unbound, so the same source can take the next case without a
  // reset.
  for (const auto& [rate, channels, options] :
       {std::tuple{0L, 2, ""}, std::tuple{44100L, 0, ""}, std::tuple{44100L, 2, "refuse"}}) {
    SCOPED_TRACE(std::to_string(rate) + " " + std::to_string(channels) + " " + options);
    AudioFile& file = open(rate, channels, 50000, options);
    source.bind(&file, converter::kLinear);
    EXPECT_EQ(source.file(), nullptr);
    EXPECT_EQ(source.fill(1), -1);
    EXPECT_EQ(source.seek(10), -1);
    int end = 0;
    {
      os::CritSecGuard guard;
      EXPECT_EQ(source.nextSample(end), 0);
    }
    EXPECT_EQ(end, -1);
  }
  // The step divides by the output rate, so with a rate of 0 even a good file must be turned away.
  AudioSource::setOutputRate(0);
  source.bind(&open(22050, 1, 100), converter::kLinear);
  EXPECT_EQ(source.file(), nullptr);
}

TEST_F(AudioSourceTest, AFileAtTheOutputRateIsCopiedSampleForSample) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    // Three full chunks and a short fourth of 1234 frames: 50,386 samples in mono, 51,620 in
    // stereo. The stream thus crosses chunk borders and ends inside a chunk.
    const unsigned long count = 3 * AudioSource::kChunkSamples + 1234 * channels;
    source.bind(&open(44100, channels, count), converter::kLinear);
    source.play();
    EXPECT_EQ(source.isActive(), 1);
    const std::vector<short> played = drain(source);
    ASSERT_EQ(played.size(), count);
    for (unsigned long i = 0; i < count; ++i) ASSERT_EQ(played[i], syntheticSample(i)) << i;
    // The end of the data stops the source.
    EXPECT_EQ(source.isStopped(), 1);
    EXPECT_EQ(source.isActive(), 0);
    // Even a forced fill is refused once the source has stopped at the end of its data.
    EXPECT_EQ(source.fill(1), -1);
    // Lets go of the mono file, so that the stereo round binds an empty source.
    source.reset();
  }
}

TEST_F(AudioSourceTest, AnUnforcedFillReturnsAtOnceWhileTheRingIsAQuarterFull) {
  source.bind(&open(8000, 1, 200000), converter::kLinear);
  // No play() is needed before filling: after bind() and seek() the source already accepts a fill.
  ASSERT_EQ(source.seek(0), 0);
  ASSERT_EQ(source.fill(1), 0);
  ASSERT_EQ(source.ring()->count, 24000);
  // The capacity is 3 * 8000 = 24,000 and a quarter of it 6000. Taking 18,000 leaves exactly 6000,
  // which still counts as enough; one sample less and the unforced fill tops the ring up to
  // 24,000. It returns 0 both times, so only the count tells the two apart.
  take(source, 18000);
  ASSERT_EQ(source.ring()->count, 6000);
  EXPECT_EQ(source.fill(0), 0);
  EXPECT_EQ(source.ring()->count, 6000);
  take(source, 1);
  EXPECT_EQ(source.fill(0), 0);
  EXPECT_EQ(source.ring()->count, 24000);
}

// The limit is compared before a chunk of 16,384 is read and never cuts one short. A limit of 1
// plays 16,384 and one of 16,385 plays 32,768. For 99,999, six chunks make 98,304, still below the
// limit, so the last 1696 samples are read too.
struct LimitCase {
  std::uint32_t limit;
  std::size_t played;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << "limit_" << c.limit; }

class PlayLimitTest : public AudioSourceTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PlayLimitTest, ReadingStopsAtTheFirstChunkAtOrPastTheLimit) {
  source.bind(&open(44100, 1, 100000), converter::kLinear);
  // Has to come before play(), which already reads from the file and fills the ring.
  EXPECT_EQ(source.setPlayLimit(GetParam().limit), 0);
  source.play();
  const std::vector<short> played = drain(source);
  EXPECT_EQ(played.size(), GetParam().played);
  EXPECT_EQ(source.isStopped(), 1);
}

INSTANTIATE_TEST_SUITE_P(Limits, PlayLimitTest,
                         ::testing::Values(LimitCase{0, 0}, LimitCase{1, 16384}, LimitCase{16384, 16384},
                                           LimitCase{16385, 32768}, LimitCase{20000, 32768},
                                           LimitCase{99999, 100000}, LimitCase{AudioSource::kNoLimit, 100000}));

// Positions count samples over all channels, not frames. After a seek samplesRead() is one less
// than the position but not below 0: 100 gives 99, while 1 and 0 both give 0.
struct SeekCase {
  std::uint32_t position;
  std::uint32_t samplesRead;
};

void PrintTo(const SeekCase& c, std::ostream* os) { *os << "seek_" << c.position; }

class SeekTest : public AudioSourceTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, SeekEmptiesTheRingAndReadsOnFromThePosition) {
  const SeekCase& c = GetParam();
  source.bind(&open(44100, 2, 100000), converter::kLinear);
  source.play();
  // Leaves old samples in the ring; if the seek kept them, the next ones taken would continue from
  // 777.
  take(source, 777);
  ASSERT_EQ(source.seek(c.position), 0);
  EXPECT_EQ(source.samplesRead(), c.samplesRead);
  EXPECT_EQ(source.start(), c.position);
  EXPECT_EQ(source.ring()->count, 0);
  EXPECT_EQ(filter.lastSeek(), static_cast<int>(c.position * 2));  // 16-bit: two bytes a sample
  // The ring is empty here and nobody calls fill(), so nextSample() has to fetch the data from the
  // new position itself.
  const std::vector<short> next = take(source, 3);
  ASSERT_EQ(next.size(), 3u);
  EXPECT_EQ(next[0], syntheticSample(c.position));
  EXPECT_EQ(next[2], syntheticSample(c.position + 2));
}

INSTANTIATE_TEST_SUITE_P(Positions, SeekTest,
                         ::testing::Values(SeekCase{0, 0}, SeekCase{1, 0}, SeekCase{100, 99},
                                           SeekCase{2000, 1999}));  // frame 1000 of a stereo file

TEST_F(AudioSourceTest, AfterASeekWhilePlayingTheConvertedOutputComesFromTheNewPosition) {
  for (int channels : {1, 2})
    for (const ConverterMethod& method : {converter::kLinear, converter::kLarge}) {
      SCOPED_TRACE(std::to_string(channels) + (method.linearOnly ? " linear" : " large filter"));
      // Values of the test filter's ramp: the old position is below 10,000,
      // the new one 30,000 to 32,000 for the next 4000 samples.
      source.bind(&open(22050, channels, 200000), method);
      source.play();
      take(source, 20000);
      ASSERT_EQ(source.seek(30000), 0);
      const std::vector<short> next = take(source, 4000);
      ASSERT_EQ(next.size(), 4000u);
      // Only what the converter keeps of its reach may still be old.
      const int reach = source.resampler()->inputOffset();
      int old = 0;
      for (short sample : next) old += sample < 30000 - 4 * reach || sample > 32100;
      // Each input frame gives two output frames at this rate. With the linear reach of 10 that
      // allows (20 + 2) * 2 = 44 stray samples in mono and 88 in stereo, far fewer than a ring of
      // old output would give.
      EXPECT_LE(old, (2 * reach + 2) * 2 * channels);
      source.reset();
    }
}

TEST_F(AudioSourceTest, PlayRestartsAtTheLastSeekPosition) {
  source.bind(&open(44100, 1, 50000), converter::kLinear);
  source.seek(40000);
  source.play();
  EXPECT_EQ(drain(source).size(), 10000u);
  // The first run ended at the end of the data. Playing again goes back to the 40,000 sought, not
  // to the start of the file and not on from the end.
  source.play();
  EXPECT_EQ(take(source, 1).at(0), syntheticSample(40000));
}

TEST_F(AudioSourceTest, RewindStopsAndStartsAgainFromTheBeginning) {
  source.bind(&open(44100, 1, 50000), converter::kLinear);
  source.seek(30000);
  source.setPlayLimit(5);
  source.play();
  take(source, 100);
  source.rewind();
  EXPECT_EQ(source.isStopped(), 1);
  EXPECT_EQ(source.start(), 0u);
  EXPECT_EQ(source.samplesRead(), 0u);
  EXPECT_EQ(source.playLimit(), AudioSource::kNoLimit);
  EXPECT_EQ(source.ring()->count, 0);
  // No play() comes first: nextSample() reads the file from its start although isStopped() is 1.
  // Getting all 50,000 samples also shows that the limit of 5 is gone, since with it the reading
  // would end after one chunk at most.
  EXPECT_EQ(drain(source).size(), 50000u);

  AudioSource unbound;
  // Rewinding must also work with no file and still leave the source stopped.
  unbound.rewind();
  EXPECT_EQ(unbound.isStopped(), 1);
}

TEST_F(AudioSourceTest, PauseOnlyAsksAndLeavesTheOutputUnchanged) {
  AudioFile& file = open(22050, 2, 60000);
  AudioSource other;
  // Both sources share one file but keep their own read positions, so draining one completely does
  // not move the other.
  for (AudioSource* s : {&source, &other}) {
    s->bind(&file, converter::kLinear);
    s->play();
  }
  std::vector<short> a = take(source, 5000);
  std::vector<short> b = take(other, 5000);
  // This only raises a flag for others to act on. The source stays active and its samples go on as
  // before, which is why the two complete streams must match.
  other.pause();
  EXPECT_EQ(other.isPauseRequested(), 1);
  EXPECT_EQ(other.isStopped(), 0);
  EXPECT_EQ(other.isActive(), 1);
  const std::vector<short> restA = drain(source);
  const std::vector<short> restB = drain(other);
  a.insert(a.end(), restA.begin(), restA.end());
  b.insert(b.end(), restB.begin(), restB.end());
  EXPECT_EQ(a, b);
}

TEST_F(AudioSourceTest, ControlsAreStoredAndResetRestoresThem) {
  AudioFile& file = open(44100, 2, 50000);
  source.bind(&file, converter::kLinear);
  // Remembered to show that reset() empties the ring but keeps it and the converter for the next
  // bind, rather than freeing them.
  const SampleRing* ring = source.ring();
  const Resampler* resampler = source.resampler();
  // Counted after bind(), so it includes the source's clone; reset() must bring it down by exactly
  // one.
  const int handles = filter.liveHandles();
  // A negative value shows that the setter stores what it is given without clamping. It writes
  // both sides as well, so the separate left and right values must be set after it.
  source.setVolume(-7);
  EXPECT_EQ(source.leftVolume(), -7);
  EXPECT_EQ(source.rightVolume(), -7);
  source.setLeftVolume(10);
  source.setRightVolume(20);
  source.setBalance(-256);
  source.setMuted(1);
  source.toggleLoop();
  EXPECT_EQ(source.loop(), 1);
  source.toggleLoop();
  EXPECT_EQ(source.loop(), 0);
  // The third toggle leaves looping on, so that reset() has something to clear.
  source.toggleLoop();
  EXPECT_EQ(std::tuple(source.volume(), source.leftVolume(), source.rightVolume(), source.balance(),
                       source.isMuted()),
            std::tuple(short{-7}, short{10}, short{20}, short{-256}, 1));
  source.setPlayLimit(1234);
  source.play();
  source.stop();
  EXPECT_EQ(source.isStopped(), 1);
  // stop() raises the pause request as well as the stopped flag, whereas pause() raises only the
  // request.
  EXPECT_EQ(source.isPauseRequested(), 1);
  source.play();
  EXPECT_GT(source.ring()->count, 0);

  source.reset();
  EXPECT_EQ(filter.liveHandles(), handles - 1);  // the clone is closed
  EXPECT_EQ(file.cloneCount(), 0u);
  EXPECT_EQ(source.file(), nullptr);
  EXPECT_EQ(source.clone(), nullptr);
  EXPECT_EQ(std::tuple(source.volume(), source.leftVolume(), source.rightVolume(), source.balance(),
                       source.isMuted(), source.loop(), source.isStopped(), source.playLimit()),
            std::tuple(short{255}, short{255}, short{255}, short{0}, 0, 0, 1, AudioSource::kNoLimit));
  EXPECT_EQ(source.ring(), ring);
  EXPECT_EQ(source.ring()->count, 0);
  EXPECT_EQ(source.resampler(), resampler);
  // Bound again, it plays the file from its start, as a new source does.
  source.bind(&file, converter::kLinear);
  source.play();
  AudioSource fresh;
  fresh.bind(&file, converter::kLinear);
  fresh.play();
  // Checking the size as well keeps two equally short streams from passing as equal.
  const std::vector<short> replayed = take(source, 1000);
  EXPECT_EQ(replayed.size(), 1000u);
  EXPECT_EQ(replayed, take(fresh, 1000));
  fresh.reset();
}

TEST_F(AudioSourceTest, SyncIndexRoundsTheInputPositionUpToAnEvenIndex) {
  // A ring shorter than a chunk stops the pushes inside it: 12,003 samples
  // of step 1024 after a read of 16,384 (a multiple of the step).
  AudioSource::setOutputRate(4001);
  // bind() works out the step from the output rate set above. At 44,100 the step would be 92 and
  // the samples would be converted instead of copied.
  source.bind(&open(4001, 1, 50000), converter::kLinear);
  ASSERT_EQ(source.step(), 1024);
  source.seek(0);
  source.fill(1);
  ASSERT_EQ(source.ring()->count, 12003);
  EXPECT_EQ(source.inputPosition(), 12003 * 1024);
  // The input position counts 1024ths of a sample: 12,291,072 / 1024 = 12,003. That is odd, so the
  // index becomes 12,004.
  source.syncIndex();
  EXPECT_EQ(source.convertedIndex(), 12004);
}

// The last field is a lower bound, because the converter may hold back a little at the end: 20,000
// frames at 22,050 Hz make about 40,000, of which 39,000 are required. The name becomes part of
// the test's name, so it may hold only letters, digits and underscores.
struct OddFileCase {
  const char* name;
  long rate;
  int channels;
  unsigned long samples;
  std::size_t played;  // at least
};

void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }

class OddFileTest : public AudioSourceTest, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddFileTest, PlaysToTheEndAndStops) {
  const OddFileCase& c = GetParam();
  source.bind(&open(c.rate, c.channels, c.samples), converter::kLinear);
  // Even the empty file is bound: a length of 0 is no reason for bind() to refuse, unlike a
  // missing rate or channel count.
  ASSERT_EQ(source.file(), &files.back().operator*());
  source.play();
  const std::vector<short> played = drain(source);
  EXPECT_GE(played.size(), c.played);
  // Only whole frames may come out, or left and right would change places in whatever is played
  // next.
  EXPECT_EQ(played.size() % c.channels, 0u);
  EXPECT_EQ(source.isStopped(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, OddFileTest,
                         ::testing::Values(
                             // A read that ends inside a frame: the partial frame is dropped.
                             OddFileCase{"stereo_cut_in_a_frame", 22050, 2, 2 * 20000 + 1, 2 * 39000},
                             // Below 44 Hz the step is 0.
                             OddFileCase{"rate_10", 10, 1, 100, 400000},
                             OddFileCase{"empty", 44100, 2, 0, 0}, OddFileCase{"one_sample", 44100, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Converted streams: a source must hand the converter every sample of each
// channel exactly once and in order, so that what it plays equals the
// converter's output for the whole file, frame for frame.
std::vector<short> converterOutput(const std::vector<short>& interleaved, int channels, long rate,
                                   const ConverterMethod& m) {
  const int frames = static_cast<int>(interleaved.size()) / channels;
  // The converter wants each channel in a block of its own, so sample f of channel c moves from f
  // * channels + c to c * frames + f.
  std::vector<short> blocks(interleaved.size());
  for (int c = 0; c < channels; ++c)
    for (int f = 0; f < frames; ++f) blocks[c * frames + f] = interleaved[f * channels + c];
  // The product needs 64 bits: 48,768 mono frames times 44,100 is 2,150,668,800, just above the
  // largest 32-bit int. The extra 100 leaves room for rounding.
  const int capacity = static_cast<int>(static_cast<long long>(frames) * 44100 / rate) + 100;
  std::vector<short> out(static_cast<std::size_t>(capacity) * channels);
  Resampler resampler;
  resampler.init(m);
  resampler.setup(44100.0 / rate, channels, 1.0);
  // Goes in as the frames offered and comes back as the frames used. The check after the run makes
  // sure that one call took the whole signal, or the expected stream would be too short.
  int taken = frames;
  const int made = resampler.run(taken, capacity, blocks.data(), out.data());
  EXPECT_EQ(taken, frames);
  std::vector<short> result;
  for (int f = 0; f < made; ++f)
    for (int c = 0; c < channels; ++c) result.push_back(out[c * capacity + f]);
  return result;
}

using StreamCase = std::tuple<long, int, converter::NamedMethod>;  // rate, channels, method

class ConvertedStreamTest : public ::testing::TestWithParam<StreamCase> {
 protected:
  void SetUp() override {
    AudioSource::setOutputRate(44100);
    ASSERT_EQ(os::loadModule(ORVELLA_RUN_DIR "/default.fil", &module), 0);
    const auto [rate, channels, method] = GetParam();
    // Ending inside the third chunk, which yields several converted pieces
    // at the low rates.
    const std::size_t frames = (2 * AudioSource::kChunkSamples + 16000) / channels;
    signal = fixtures::testSignal(frames, channels);
    const std::string path = dir.path("signal.wav");
    ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, static_cast<int>(rate),
                                     signal));
    file = std::make_unique<AudioFile>(module);
    ASSERT_EQ(file->open(path), 0);
    // The file counts samples over all channels, as signal.size() does.
    ASSERT_EQ(file->sampleCount(), signal.size());
    source.bind(file.get(), method.method);
    // Made by the same converter in a single run, so a difference can come only from how the
    // source cuts the stream into chunks and joins the pieces.
    expected = converterOutput(signal, channels, rate, method.method);
  }
  void TearDown() override {
    // The order matters: the source gives up its clone first, then the file closes, and only then
    // can the module they read through be unloaded. The module is null if SetUp failed before
    // loading it.
    source.reset();
    file.reset();
    if (module) os::freeModule(module);
  }

  void expectExpected(const std::vector<short>& played) {
    const int channels = std::get<1>(GetParam());
    // A wrong length leaves the helper here, before the loop can index past the end of the shorter
    // stream.
    ASSERT_EQ(played.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(played[i], expected[i]) << "frame " << i / channels << " channel " << i % channels;
  }

  testsupport::TempFolder dir;
  os::ModuleHandle module = nullptr;
  std::vector<short> signal;
  std::vector<short> expected;
  std::unique_ptr<AudioFile> file;
  AudioSource source;
};

TEST_P(ConvertedStreamTest, TheSourcePlaysTheConverterOutputOfTheWholeFile) {
  source.play();
  expectExpected(drain(source));
}

// Each fill stops with the ring full exactly where a converted piece ends,
// while the raw chunk may still hold input: the rest must follow.
TEST_P(ConvertedStreamTest, ARingFullAtTheEndOfAConvertedPieceLosesNothing) {
  std::vector<short> played;
  os::CritSecGuard guard;
  source.play();
  for (int end = 0; end == 0;) {
    // Frees exactly as many slots as the current piece still has samples, so the fill below pushes
    // the last of them just as the ring becomes full. With no piece pending, the whole ring is
    // emptied instead.
    const int left = source.convertedCount() - source.convertedIndex();
    const int n = left > 0 ? left : source.ring()->count;
    // When n is 0, neither the ring nor the converter has anything left to count, so the loop
    // pulls until nextSample() reports the end. That is the only way out of the outer loop too.
    for (int i = 0; i < n || n == 0; ++i) {
      const short sample = source.nextSample(end);
      if (end == -1) break;
      played.push_back(sample);
    }
    source.fill(1);
  }
  expectExpected(played);
}

// A converted stream started anywhere sounds as the whole file's stream
// does from there: the converter starts with the samples before the new
// position as its history, silence only before the file's start. So a
// constant signal stays constant across a seek, with no filter ring.
class ConvertedSeekTest : public ::testing::TestWithParam<std::tuple<converter::NamedMethod, int>> {};

TEST_P(ConvertedSeekTest, AfterASeekTheStreamGoesOnAsTheWholeFilesStream) {
  const auto& [named, channels] = GetParam();
  const ConverterMethod method = named.method;
  AudioSource::setOutputRate(44100);
  os::ModuleHandle module = nullptr;
  ASSERT_EQ(os::loadModule(ORVELLA_RUN_DIR "/default.fil", &module), 0);
  testsupport::TempFolder dir;
  const std::size_t frames = 3 * AudioSource::kChunkSamples / channels;
  // The constant signal makes a gap or ringing after the seek easy to see; the varying one also
  // catches a history taken from the wrong place.
  for (const bool constant : {true, false}) {
    // At 22,050 Hz every output instant after a seek falls where one of the
    // whole stream's does: output j after frame p is output 2p + j.
    const std::vector<short> signal =
        constant ? std::vector<short>(frames * channels, 18000) : fixtures::testSignal(frames, channels);
    const std::string path = dir.path(constant ? "constant.wav" : "signal.wav");
    ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, 22050, signal));
    // The expected stream comes from the reference converter, not from the Resampler the source
    // uses. The ratio 2.0 is 44,100 / 22,050.
    const std::vector<std::int16_t> whole = reference::convertInterleaved(signal, channels, 2.0, method);
    AudioFile file(module);
    ASSERT_EQ(file.open(path), 0);
    AudioSource source;
    source.bind(&file, method);
    source.play();
    // Gives the converter a history from the start of the file, which the seek has to replace.
    take(source, 5000);
    // Mid-file, then so near the start that part of the history is silence;
    // play starts again at the position sought.
    for (const std::uint32_t frame : {20000u / channels, 3u}) {
      SCOPED_TRACE(std::string(constant ? "constant" : "signal") + ", from frame " + std::to_string(frame));
      ASSERT_EQ(source.seek(frame * channels), 0);
      source.play();
      const std::vector<short> played = take(source, 12000);
      ASSERT_EQ(played.size(), 12000u);
      for (std::size_t i = 0; i < played.size(); ++i) {
        // In stereo from frame 10,000, i = 5 is output frame 2 of channel 1, so k = (20,000 + 2) *
        // 2 + 1 = 40,005.
        const std::size_t k = (2 * frame + i / channels) * channels + i % channels;
        ASSERT_LT(k, whole.size());
        ASSERT_EQ(played[i], whole[k]) << "output " << i / channels << " channel " << i % channels;
      }
    }
    source.reset();
  }
  // Unloaded only here, when the files and sources of both rounds have gone out of scope.
  os::freeModule(module);
}

// The names end up in the test names, as in small_1ch.
const converter::NamedMethod kSeekMethods[] = {{"small", converter::kSmall},
                                               {"large", converter::kLarge},
                                               {"linear", converter::kLinear}};

INSTANTIATE_TEST_SUITE_P(Filters, ConvertedSeekTest,
                         ::testing::Combine(::testing::ValuesIn(kSeekMethods), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "ch";
                         });

std::string streamName(const ::testing::TestParamInfo<StreamCase>& info) {
  return std::to_string(std::get<0>(info.param)) + "Hz_" + std::to_string(std::get<1>(info.param)) + "ch_" +
         std::get<2>(info.param).name;
}

// One rate below the output rate and one above it, so the converter is tested both adding and
// removing samples.
INSTANTIATE_TEST_SUITE_P(RatesAndMethods, ConvertedStreamTest,
                         ::testing::Combine(::testing::Values(22050L, 48000L), ::testing::Values(1, 2),
                                            ::testing::Values(converter::kMethods[0], converter::kMethods[1],
                                                              converter::kMethods[4])),
                         streamName);
// One chunk of 16,384 mono samples becomes about 90,300 at 44,100 Hz, while the ring holds 24,000.
// A chunk therefore has to wait, partly delivered, through several refills.
INSTANTIATE_TEST_SUITE_P(LowRates, ConvertedStreamTest,
                         ::testing::Combine(::testing::Values(8000L), ::testing::Values(1, 2),
                                            ::testing::Values(converter::kMethods[0])),
                         streamName);

}  // namespace
