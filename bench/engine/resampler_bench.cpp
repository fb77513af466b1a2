// Conversion speed per method, input rate and channel count, in the chunks
// of 16,384 samples a playback source converts. Reports; asserts nothing.

#include "engine/Resampler.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {


// Times one method, rate and channel count on a single Resampler whose state carries over from one
// iteration to the next. The generator's fixed seed gives each run the same noise.
void convert(benchmark::State& state) {
  const converter::NamedMethod& m = converter::kMethods[state.range(0)];
  const int rate = static_cast<int>(state.range(1));
  const int channels = static_cast<int>(state.range(2));
  const double factor = 44100.0 / rate;
  constexpr int kChunk = 16384;
  // For 8000 Hz the factor is 5.5125, so 16384 frames need 90316, plus 64 to spare.
  const int capacity = static_cast<int>(kChunk * factor) + 64;

  // One second of noise per channel, converted chunk by chunk as a stream.
  std::mt19937 rng(1);
  std::vector<std::int16_t> source(static_cast<std::size_t>(rate) * channels);
  for (auto& s : source) s = static_cast<std::int16_t>(static_cast<int>(rng() % 65536) - 32768);
  std::vector<std::int16_t> in(static_cast<std::size_t>(kChunk) * channels);
  std::vector<std::int16_t> out(static_cast<std::size_t>(capacity) * channels);

  Resampler r;
  r.init(m.method);
  r.setup(factor, channels, 1.0);
  long long inFrames = 0;
  long long outFrames = 0;
  int position = 0;
  for (auto _ : state) {
    // The last chunk before the wrap is shorter, and at 8000 Hz a whole second fits in one chunk
    // of at most 8000 frames.
    const int frames = std::min(kChunk, rate - position);
    // Channel planes are packed frames apart, not kChunk apart, so the layout follows the length
    // of each chunk. This copy is part of the timed loop.
    for (int c = 0; c < channels; ++c)
      for (int f = 0; f < frames; ++f) in[c * frames + f] = source[(position + f) * channels + c];
    int consumed = frames;
    const int made = r.run(consumed, capacity, in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    // Advances by what the converter took, so untaken frames are offered again in the next
    // iteration.
    position += consumed;
    if (position >= rate) position = 0;
    inFrames += consumed;
    outFrames += made;
  }
  state.SetLabel(std::string(m.name) + " " + Resampler::vectorUnit() + " " + r.loopName());
  state.counters["in_samples/s"] =
      benchmark::Counter(static_cast<double>(inFrames * channels), benchmark::Counter::kIsRate);
  state.counters["out_samples/s"] =
      benchmark::Counter(static_cast<double>(outFrames * channels), benchmark::Counter::kIsRate);
}

void arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"method", "rate", "channels"});
  // m indexes converter::kMethods, so a method added there is measured only if this bound grows
  // too. In all 5 x 6 x 2 = 60 cases run.
  for (int m = 0; m < 5; ++m)
    for (int rate : {8000, 11025, 16000, 22050, 32000, 48000})
      for (int channels : {1, 2}) b->Args({m, rate, channels});
}

BENCHMARK(convert)->Apply(arguments);

}  // namespace

BENCHMARK_MAIN();
