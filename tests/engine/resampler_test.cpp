/*
 * Checks Resampler in two ways: sample for sample against a reference converter, and against
 * results that can be worked out by hand, such as linear averages, full-scale levels, start-up
 * from silence, refused set-ups and the purity of a sine. Two drivers feed a stream in pieces,
 * keep their own position in it and join the output of successive calls. Buffers are planar: a
 * channel's samples lie together, and the next channel starts one full buffer length later. A
 * resampler carries state between calls, so a fresh stream needs a new object or another setup.
 */
#include "engine/Resampler.h"
#include "engine/ResamplerTables.h"
#include "tests/support/ReferenceConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<std::int16_t>;
using Channels = std::vector<Samples>;

using converter::kMethods;

// Nothing is checked here: a set-up that cannot work shows only later, when run returns -1. The
// tests on unusable set-ups depend on getting such an object back instead of a failure at this
// point.
std::unique_ptr<Resampler> makeResampler(const ConverterMethod& m, double factor, int channels) {
  auto r = std::make_unique<Resampler>();
  r->init(m);
  r->setup(factor, channels, 1.0);
  return r;
}

// Converts like the resample_file tool: each call gets at most `block`
// frames and room for trunc(block * factor) + 64; what a call leaves is
// passed again; it stops when a call consumes nothing.
Channels convertInCalls(Resampler& r, const Channels& x, double factor, int block) {
  const int channels = static_cast<int>(x.size());
  const int total = static_cast<int>(x[0].size());
  // Room is counted per channel. Block 1000 at factor 2.0 gives 2064 frames; block 20 at factor
  // 0.125 gives trunc(2.5) + 64 = 66, so the smallest blocks still leave space for output.
  const int capacity = static_cast<int>(block * factor) + 64;
  Channels y(channels);
  Samples in;
  Samples out(static_cast<std::size_t>(capacity) * channels);
  for (int pos = 0, calls = 0;; ++calls) {
    // EXPECT does not leave the function, and the fatal ASSERT forms need a void function, so the
    // break has to follow by hand here and after the check of n.
    EXPECT_LT(calls, 1000000) << "conversion does not end";
    if (calls >= 1000000) break;
    const int avail = std::min(block, total - pos);
    in.assign(static_cast<std::size_t>(avail) * channels, 0);
    // The input stride is avail, not block: with 20 frames left, channel 1 starts at in[20]. The
    // output stride is always the full capacity, however few frames the call makes.
    for (int c = 0; c < channels; ++c) std::copy_n(x[c].begin() + pos, avail, in.begin() + c * avail);
    int consumed = avail;
    // consumed goes in as the frames on offer and comes back as the frames taken; n is the number
    // of frames made per channel. A negative n must stop the loop before it is used as an iterator
    // offset.
    const int n = r.run(consumed, capacity, in.data(), out.data());
    EXPECT_GE(n, 0);
    if (n < 0) break;
    EXPECT_LE(consumed, avail);
    for (int c = 0; c < channels; ++c) y[c].insert(y[c].end(), out.begin() + c * capacity, out.begin() + c * capacity + n);
    pos += consumed;
    // Tested after the append, so the closing call, which offers 0 frames once the input is used
    // up, can still add output to the result.
    if (consumed == 0) break;
  }
  return y;
}

// Converts with random input and output sizes, down to one sample, until a
// call neither takes nor makes anything.
Channels convertRandomly(Resampler& r, const Channels& x, unsigned seed) {
  std::mt19937 rng(seed);
  const int channels = static_cast<int>(x.size());
  const int total = static_cast<int>(x[0].size());
  Channels y(channels);
  Samples in;
  Samples out;
  for (int pos = 0, calls = 0; calls < 1000000; ++calls) {
    // Offers 0 to 3000 frames, cut to what remains, so empty calls occur in the middle of the
    // stream as well as at its end.
    const int avail = std::min(static_cast<int>(rng() % 3000) + (rng() % 4 == 0 ? 0 : 1), total - pos);
    // One call in five has room for only 0 to 7 frames, the others for 0 to 1999. Output space
    // therefore often runs out before the input does, and the resampler has to hold its place
    // between calls.
    const int capacity = rng() % 5 == 0 ? static_cast<int>(rng() % 8) : static_cast<int>(rng() % 2000);
    in.assign(static_cast<std::size_t>(avail) * channels, 0);
    out.assign(static_cast<std::size_t>(capacity) * channels, 0);
    for (int c = 0; c < channels; ++c) std::copy_n(x[c].begin() + pos, avail, in.begin() + c * avail);
    int consumed = avail;
    const int n = r.run(consumed, capacity, in.data(), out.data());
    EXPECT_GE(n, 0);
    if (n < 0) break;
    for (int c = 0; c < channels; ++c) y[c].insert(y[c].end(), out.begin() + c * capacity, out.begin() + c * capacity + n);
    pos += consumed;
    // With no room a call can make nothing even while output is pending, so a call counts as the
    // last only if capacity was above zero. The other conditions keep an empty offer in mid-stream
    // from ending the loop early.
    if (consumed == 0 && n == 0 && pos == total && capacity > 0) break;
  }
  return y;
}

// Covers the whole 16-bit range, -32768 to 32767. The standard fixes the sequence of mt19937, so a
// seed gives the same samples on every platform.
Samples noise(int n, unsigned seed) {
  std::mt19937 rng(seed);
  Samples s(n);
  for (auto& v : s) v = static_cast<std::int16_t>(static_cast<int>(rng() % 65536) - 32768);
  return s;
}

// Runs of both rails, alternating rails and random rails: the inputs that
// drive the filter sums furthest.
Samples fullScale(int n, unsigned seed) {
  std::mt19937 rng(seed);
  Samples s(n);
  for (int i = 0; i < n; ++i) {
    // Each pattern lasts 1500 samples and the four repeat every 6000, so 17000 frames hold each of
    // them at least twice. In the alternating part even indexes are the negative rail: sample 1500
    // is -32768 and sample 1501 is 32767.
    switch ((i / 1500) % 4) {
      case 0: s[i] = 32767; break;
      case 1: s[i] = i % 2 ? 32767 : -32768; break;
      case 2: s[i] = -32768; break;
      default: s[i] = rng() % 2 ? 32767 : -32768; break;
    }
  }
  return s;
}

// ---------------------------------------------------------------------------

TEST(ResamplerTables, AnchorsAndDifferences) {
  const ResamplerTable& small = smallResamplerTable();
  const ResamplerTable& large = largeResamplerTable();
  ASSERT_EQ(small.entries, 1536);
  ASSERT_EQ(large.entries, 8192);
  for (const ResamplerTable* t : {&small, &large}) {
    EXPECT_EQ(t->coefficients[0], 32767);
    EXPECT_EQ(t->coefficients[1], 32766);
    EXPECT_EQ(t->coefficients[2], 32764);
    // A difference is the step from an entry to the next one, which is what interpolating between
    // two entries needs. The last entry has no successor and is treated as if a zero followed it,
    // hence the separate check after the loop.
    for (int i = 0; i + 1 < t->entries; ++i)
      ASSERT_EQ(t->differences[i], t->coefficients[i + 1] - t->coefficients[i]) << i;
    EXPECT_EQ(t->differences[t->entries - 1], -t->coefficients[t->entries - 1]);
  }
  EXPECT_EQ(small.coefficients[256], 3180);
  EXPECT_EQ(small.coefficients[512], -2096);
  EXPECT_EQ(large.coefficients[256], 3566);
  EXPECT_EQ(large.coefficients[8191], 0);

  // The spot values above tell which table or region is off; these four comparisons then cover
  // every entry of both tables against tables computed by the reference.
  const reference::Table refSmall = reference::makeTable(1536);
  const reference::Table refLarge = reference::makeTable(8192);
  EXPECT_EQ(Samples(small.coefficients, small.coefficients + 1536), refSmall.coefficients);
  EXPECT_EQ(Samples(small.differences, small.differences + 1536), refSmall.differences);
  EXPECT_EQ(Samples(large.coefficients, large.coefficients + 8192), refLarge.coefficients);
  EXPECT_EQ(Samples(large.differences, large.differences + 8192), refLarge.differences);
}

// ---------------------------------------------------------------------------
// Bit-exactness against the reference, for every method, many factors,
// inputs and ways of splitting the stream into calls.

enum class Signal { Noise, FullScale, Silence };

struct ExactCase {
  converter::NamedMethod method;
  double rate;  // input rate; the factor is 44,100 / rate
  Signal signal;
};

// Test names may hold only letters, digits and underscores and must be unique, so the rate is cut
// to a whole number. The labels are indexed by the enum's value and must stay in the order of
// Signal.
std::string caseName(const testing::TestParamInfo<ExactCase>& info) {
  const char* signal[] = {"noise", "fullScale", "silence"};
  return std::string(info.param.method.name) + "_" + std::to_string(static_cast<int>(info.param.rate)) + "Hz_" +
         signal[static_cast<int>(info.param.signal)];
}

// Builds a two-channel input and converts each channel on its own with the reference. The
// resampler gets both channels in one stream, so the comparison also covers keeping them apart.
class ResamplerExact : public testing::TestWithParam<ExactCase> {
 protected:
  static constexpr int kFrames = 17000;

  void SetUp() override {
    const ExactCase& p = GetParam();
    factor = 44100.0 / p.rate;
    for (unsigned c = 0; c < 2; ++c) {
      switch (p.signal) {
        // The seed differs by channel, 11 and 12 here and 23 and 24 below, so swapped or mixed
        // channels cannot compare equal by chance.
        case Signal::Noise: input.push_back(noise(kFrames, 11 + c)); break;
        case Signal::FullScale: input.push_back(fullScale(kFrames, 23 + c)); break;
        case Signal::Silence: input.push_back(Samples(kFrames, 0)); break;
      }
      expected.push_back(reference::convert(input.back(), factor, p.method.method));
    }
    // A fatal failure in SetUp keeps the test body from running. Without this check, an empty
    // reference would match an empty result.
    ASSERT_GT(expected[0].size(), 0u);
  }

  void expectExact(const Channels& got, const std::string& how) {
    for (int c = 0; c < 2; ++c) {
      // The sizes are compared first, so the loop below stays within both vectors. ASSERT leaves
      // only this helper: after a mismatch the test still goes on to the next block size.
      ASSERT_EQ(got[c].size(), expected[c].size()) << how << ", channel " << c;
      for (std::size_t k = 0; k < got[c].size(); ++k)
        ASSERT_EQ(got[c][k], expected[c][k]) << how << ", channel " << c << ", output " << k;
    }
  }

  double factor = 1;
  Channels input;
  Channels expected;
};

TEST_P(ResamplerExact, SameSamplesHoweverTheStreamIsSplit) {
  // Runs from the whole stream in a single call, through 16384 frames with 616 left over, down to
  // 20 frames, which is less than the filter's reach of 66 inputs that the small table has at
  // factor 1/8. Each size gets a new resampler, as the old one holds the end of its stream.
  for (int block : {kFrames, 16384, 4096, 1000, 20}) {
    auto r = makeResampler(GetParam().method.method, factor, 2);
    expectExact(convertInCalls(*r, input, factor, block), "blocks of " + std::to_string(block));
  }
  auto r = makeResampler(GetParam().method.method, factor, 2);
  expectExact(convertRandomly(*r, input, 7), "random calls");
}

std::vector<ExactCase> exactCases() {
  // Silence is tried at just two rates, one on each side of 44,100 Hz: 8,000 Hz gives factor
  // 5.5125 and 48,000 Hz gives 0.91875. That makes 8 x 2 + 2 = 18 cases for each method.
  std::vector<ExactCase> cases;
  // 8,000 to 48,000 Hz are the engine's; the others reach 1/8, 1 and factors
  // whose phases are too many to lay out in advance.
  for (const converter::NamedMethod& m : kMethods)
    for (double rate : {8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 48000.0, 96000.0, 352800.0})
      for (Signal s : {Signal::Noise, Signal::FullScale, Signal::Silence})
        if (s != Signal::Silence || rate == 48000.0 || rate == 8000.0) cases.push_back({m, rate, s});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Methods, ResamplerExact, testing::ValuesIn(exactCases()), caseName);

// ---------------------------------------------------------------------------

TEST(Resampler, LinearFactorTwoKeepsInputsAndAveragesBetween) {
  const Samples x = noise(5000, 3);
  auto r = makeResampler({0, 1, 0}, 2.0, 1);
  const Channels y = convertInCalls(*r, {x}, 2.0, 1000);
  // Allows for the last input or so being held back: 5000 inputs must give at least 9998 outputs.
  ASSERT_GE(y[0].size(), 2 * x.size() - 2);
  for (std::size_t k = 0; k + 1 < y[0].size(); k += 2) {
    const int a = x[k / 2];
    const int b = x[k / 2 + 1];
    ASSERT_EQ(y[0][k], a) << k;
    // The average rounds halves upwards, also below zero. For a = -3 and b = -1 it is floor(-3 /
    // 2.0) = -2, the exact mean; integer division would cut -1.5 to -1 and expect the wrong
    // sample.
    ASSERT_EQ(y[0][k + 1], static_cast<int>(std::floor((a + b + 1) / 2.0))) << k;
  }
}

// The gain at 0 Hz of each method: the small table's scale leaves it below
// one.
const double kGain[] = {1.0, 0.89, 0.89, 1.0, 1.0};

TEST(Resampler, FullScaleNeverWraps) {
  for (int m = 0; m < 5; ++m) {
    for (double factor : {2.0, 44100.0 / 48000, 44100.0 / 8000}) {
      for (int rail : {32767, -32768}) {
        const Samples x(6000, static_cast<std::int16_t>(rail));
        auto r = makeResampler(kMethods[m].method, factor, 1);
        const Channels y = convertInCalls(*r, {x}, factor, 4096);
        ASSERT_GT(y[0].size(), 1000u);
        // Past the start-up from silence, the output sits at the rail times
        // the method's gain, limited to the sample range.
        const double expected = std::clamp(rail * kGain[m], -32768.0, 32767.0);
        for (std::size_t k = 500; k < y[0].size(); ++k)
          ASSERT_NEAR(y[0][k], expected, 0.01 * 32768) << kMethods[m].name << " factor " << factor << " output " << k;
      }
    }
  }
}

TEST(Resampler, StreamStartsAfterZerosAtTheFirstCall) {
  struct Case {
    ConverterMethod method;
    double factor;
    // The listed offsets fit 7 / factor + 10 for the small table and 33 / factor + 10 for the
    // large one, with factors above 1 counted as 1: 7 x 8 + 10 = 66 at 1/8 and 33 x 2 + 10 = 76 at
    // 1/2. The linear method has 10 at both of its factors.
    int offset;
  } cases[] = {
      {converter::kLinear, 2.0, 10},   {converter::kLinear, 0.5, 10},   {converter::kSmall, 2.0, 17},
      {converter::kLargeInterpolated, 2.0, 43},   {converter::kSmall, 0.125, 66}, {converter::kLarge, 0.5, 76},
  };
  for (const Case& c : cases) {
    // A stream that begins at full scale: the first outputs are the rise
    // from the zeros before it, and a second stream set up on the same
    // resampler starts from zeros again.
    const Samples first = noise(3000, 5);
    const Samples second(3000, 20000);
    const Samples expected = reference::convert(second, c.factor, c.method);
    auto r = makeResampler(c.method, c.factor, 1);
    EXPECT_EQ(r->inputOffset(), c.offset);
    // The output is dropped; the call is there to fill the resampler with noise, so that any
    // history surviving the next setup would show in the second stream.
    convertInCalls(*r, {first}, c.factor, 700);
    r->setup(c.factor, 1, 1.0);
    const Channels y = convertInCalls(*r, {second}, c.factor, 700);
    EXPECT_EQ(y[0], expected) << "factor " << c.factor << " offset " << c.offset;
    // A linear stream at factor 2 starts with the first input itself, with no rise to see. The
    // filters also weigh the zeros before the stream, so their first output must stay clearly
    // below 20000.
    if (!c.method.linearOnly) {
      EXPECT_LT(y[0][0], 20000 - 100);
    }
  }
}

TEST(Resampler, FactorTooSmallForTheFilterFails) {
  const Samples x(4096, 1000);
  Samples out(4096);
  struct Case {
    ConverterMethod method;
    double factor;
    int result;
  } cases[] = {
      {converter::kSmall, 0.125, 0},  // small table at 1/8: reach 66, fine
      {converter::kSmall, 0.0034, -1},  // 2 x 2068 > 4096
      {converter::kLargeInterpolated, 0.015, -1},   // 2 x 2210 > 4096
  };
  for (const Case& c : cases) {
    auto r = makeResampler(c.method, c.factor, 1);
    int inCount = 4096;
    const int n = r->run(inCount, 4096, x.data(), out.data());
    if (c.result < 0) {
      EXPECT_EQ(n, -1) << c.factor;
    } else {
      EXPECT_GT(n, 0) << c.factor;
      EXPECT_EQ(inCount, 4096);
    }
  }
}

TEST(Resampler, UnusableSetupFailsEveryRun) {
  const Samples x(100, 1);
  Samples out(400);
  Resampler never;
  // init alone is not enough: without a setup, run must answer -1.
  never.init(converter::kSmall);
  int inCount = 100;
  EXPECT_EQ(never.run(inCount, 400, x.data(), out.data()), -1);
  for (double factor : {0.0, -1.0, std::nan(""), static_cast<double>(INFINITY), 1e-9}) {
    for (const converter::NamedMethod& m : kMethods) {
      auto r = makeResampler(m.method, factor, 1);
      inCount = 100;
      EXPECT_EQ(r->run(inCount, 400, x.data(), out.data()), -1) << factor;
      // A refused run leaves the count as it was and reports nothing as taken. The runs further
      // down pass the same variable on without setting it again.
      EXPECT_EQ(inCount, 100);
    }
  }
  auto noChannels = makeResampler({0, 0, 0}, 2.0, 0);
  EXPECT_EQ(noChannels->run(inCount, 400, x.data(), out.data()), -1);
  auto freed = makeResampler({0, 0, 0}, 2.0, 1);
  freed->freeBuffers();
  EXPECT_EQ(freed->run(inCount, 400, x.data(), out.data()), -1);
  // release gives up the unique_ptr's ownership first, so that it does not delete an object
  // already handed to destroy. The buffers are gone by now, so destroy must also cope with a
  // resampler in that state.
  Resampler::destroy(freed.release());
}

// A 1 kHz sine at 22,050 Hz converted to 44,100 Hz stays a 1 kHz sine: the
// rest of its spectrum is noise well below it.
TEST(Resampler, SineKeepsItsSpectrum) {
  const int frames = 22050;
  Samples x(frames);
  for (int i = 0; i < frames; ++i) x[i] = static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * std::numbers::pi * 1000 * i / 22050.0)));
  const double minimumDb[] = {30, 45, 45, 60, 60};
  for (int m = 0; m < 5; ++m) {
    auto r = makeResampler(kMethods[m].method, 2.0, 1);
    const Channels y = convertInCalls(*r, {x}, 2.0, 16384);
    // Fit the 1 kHz sine over whole periods away from the start.
    const int start = 4410;
    // Over whole periods sine and cosine are orthogonal and their squares average 1/2. Scaling the
    // two sums by 2 / count therefore gives the two parts of the amplitude directly. The window
    // starts 4410 outputs in, 100 periods after the start-up.
    const int count = 30870;  // 700 periods at 44,100 Hz
    ASSERT_GE(static_cast<int>(y[0].size()), start + count);
    double s = 0, c = 0;
    for (int k = 0; k < count; ++k) {
      const double w = 2 * std::numbers::pi * 1000 * (start + k) / 44100.0;
      s += y[0][start + k] * std::sin(w);
      c += y[0][start + k] * std::cos(w);
    }
    s *= 2.0 / count;
    c *= 2.0 / count;
    double signal = 0, rest = 0;
    for (int k = 0; k < count; ++k) {
      const double w = 2 * std::numbers::pi * 1000 * (start + k) / 44100.0;
      const double fit = s * std::sin(w) + c * std::cos(w);
      signal += fit * fit;
      // Whatever the fitted sine does not explain counts as noise. A change of level or phase goes
      // into the fit instead, so the level needs its own check below: 16000 x 0.89 = 14240, give
      // or take 160, for a gain of 0.89.
      rest += (y[0][start + k] - fit) * (y[0][start + k] - fit);
    }
    const double snr = 10 * std::log10(signal / rest);
    const double amplitude = std::hypot(s, c);
    RecordProperty(std::string(kMethods[m].name) + "_snr_db", std::to_string(snr));
    std::printf("%-12s amplitude %.0f, signal to noise %.1f dB\n", kMethods[m].name, amplitude, snr);
    EXPECT_GT(snr, minimumDb[m]) << kMethods[m].name;
    EXPECT_NEAR(amplitude, 16000 * kGain[m], 16000 * 0.01) << kMethods[m].name;
  }
}


// Streams alive together, some with the same set-up and some with set-ups
// that differ only in rate or interpolation, converted turn about in small
// calls: each still equals the reference, so no stream takes another's
// coefficients. 16,000 and 44,056 Hz are rates the exact cases above miss.
TEST(Resampler, StreamsAliveTogetherEachConvertExactly) {
  struct Stream {
    ConverterMethod method;
    double rate;
    int channels;
  };
  const Stream streams[] = {
      {converter::kLarge, 48000, 2},      {converter::kLarge, 48000, 1},     {converter::kLargeInterpolated, 48000, 2},
      {converter::kLarge, 16000, 2},      {converter::kLarge, 32000, 2},     {converter::kSmallInterpolated, 16000, 1},
      {converter::kSmall, 44056, 2},      {converter::kLargeInterpolated, 44056, 1},
  };
  constexpr int kFrames = 9000;
  constexpr int kBlock = 700;
  // These four vectors run parallel to streams and share its index. Positions advance separately,
  // since each stream takes input at its own pace.
  std::vector<std::unique_ptr<Resampler>> rs;
  std::vector<Channels> inputs;
  std::vector<Channels> outputs;
  std::vector<int> positions;
  for (const Stream& s : streams) {
    rs.push_back(makeResampler(s.method, 44100.0 / s.rate, s.channels));
    Channels x;
    // inputs.size() is still the index of the stream being built, so stream 0 gets seeds 31 and
    // 32, stream 1 gets 33 and stream 2 gets 35 and 36. No two channels share a signal, and output
    // from the wrong stream cannot match.
    for (int c = 0; c < s.channels; ++c) x.push_back(noise(kFrames, 31 + static_cast<unsigned>(inputs.size() * 2 + c)));
    inputs.push_back(x);
    outputs.emplace_back(s.channels);
    positions.push_back(0);
  }
  Samples in;
  Samples out;
  for (bool more = true; more;) {
    more = false;
    for (std::size_t k = 0; k < rs.size(); ++k) {
      const int channels = streams[k].channels;
      const int avail = std::min(kBlock, kFrames - positions[k]);
      // Sized for a full block even when fewer frames remain. From 16,000 Hz it is trunc(1929.375)
      // + 64 = 1993.
      const int capacity = static_cast<int>(kBlock * 44100.0 / streams[k].rate) + 64;
      in.assign(static_cast<std::size_t>(avail) * channels, 0);
      out.assign(static_cast<std::size_t>(capacity) * channels, 0);
      for (int c = 0; c < channels; ++c)
        std::copy_n(inputs[k][c].begin() + positions[k], avail, in.begin() + c * avail);
      int consumed = avail;
      const int n = rs[k]->run(consumed, capacity, in.data(), out.data());
      ASSERT_GE(n, 0);
      for (int c = 0; c < channels; ++c)
        outputs[k][c].insert(outputs[k][c].end(), out.begin() + c * capacity, out.begin() + c * capacity + n);
      positions[k] += consumed;
      // The rounds go on until no stream takes input. One that has finished is still called with 0
      // frames while the others run, and must neither fail nor add wrong samples.
      more = more || consumed > 0;
    }
  }
  for (std::size_t k = 0; k < rs.size(); ++k) {
    for (int c = 0; c < streams[k].channels; ++c) {
      const Samples expected = reference::convert(inputs[k][c], 44100.0 / streams[k].rate, streams[k].method);
      ASSERT_GT(expected.size(), 0u);
      EXPECT_EQ(outputs[k][c], expected) << "stream " << k << " from " << streams[k].rate << " Hz, channel " << c;
    }
  }
}

}  // namespace
