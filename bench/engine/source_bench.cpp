// Playback source throughput: one 22,050 Hz stereo file read through
// default.fil and converted to 44,100 Hz by each method, as output frames
// per second. "fill" times only the ring's refills (reading and
// conversion), "nextSample" only the mixer's pulls, "both" the two as the
// engine runs them. Reports; asserts nothing.

#include "engine/AudioFile.h"
#include "engine/AudioSource.h"
#include "platform/os/CriticalSection.h"
#include "platform/os/Module.h"
#include "tests/support/LittleEndian.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kModes[] = {"both", "fill", "nextSample"};

constexpr int kRate = 22050;
constexpr int kSeconds = 20;

using testsupport::putLittleEndian16;
using testsupport::putLittleEndian32;

// A plain 16-bit stereo WAV file of two tones.
std::string writeSignal() {
  const std::string path = (std::filesystem::temp_directory_path() / "orvella_source_bench.wav").string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  const std::uint32_t frames = kRate * kSeconds;
  const std::uint32_t bytes = frames * 4;
  std::fwrite("RIFF", 1, 4, f);
  putLittleEndian32(f, 36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  putLittleEndian32(f, 16);
  putLittleEndian16(f, 1);
  putLittleEndian16(f, 2);
  putLittleEndian32(f, kRate);
  putLittleEndian32(f, kRate * 4);
  putLittleEndian16(f, 4);
  putLittleEndian16(f, 16);
  std::fwrite("data", 1, 4, f);
  putLittleEndian32(f, bytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    putLittleEndian16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(i * 0.0627))));
    putLittleEndian16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(9000 * std::sin(i * 0.1913))));
  }
  std::fclose(f);
  return path;
}

struct Setup {
  Setup() {
    AudioSource::setOutputRate(44100);
    path = writeSignal();
    std::string why;
    if (os::loadModule(DEFAULT_FILTER_PATH, &module, &why) != 0) {
      std::fprintf(stderr, "cannot load %s: %s\n", DEFAULT_FILTER_PATH, why.c_str());
      module = nullptr;
    }
  }
  ~Setup() {
    if (!path.empty()) std::filesystem::remove(path);
    if (module) os::freeModule(module);
  }
  std::string path;
  os::ModuleHandle module = nullptr;
};

Setup& setup() {
  static Setup s;
  return s;
}

void stream(benchmark::State& state) {
  const converter::NamedMethod& m = converter::kMethods[state.range(0)];
  const int mode = static_cast<int>(state.range(1));
  if (!setup().module || setup().path.empty()) {
    state.SkipWithError("default.fil or the signal file is missing");
    return;
  }
  AudioFile file(setup().module);
  if (file.open(setup().path) != 0) {
    state.SkipWithError("default.fil cannot open the signal file");
    return;
  }
  AudioSource source;
  source.bind(&file, m.method);
  source.play();

  long long frames = 0;
  for (auto _ : state) {
    // One ring's worth per iteration: drain it as the mixer does, then
    // refill it as the read-ahead thread does.
    if (mode == 1) state.PauseTiming();
    int pulled = 0;
    {
      os::CritSecGuard guard;
      const int count = source.ring()->count;
      int end = 0;
      std::int16_t sum = 0;
      for (; pulled < count; ++pulled) sum = static_cast<std::int16_t>(sum + source.nextSample(end));
      benchmark::DoNotOptimize(sum);
    }
    if (mode == 1) state.ResumeTiming();
    if (mode == 2) state.PauseTiming();
    if (source.fill(1) == -1 && source.ring()->count == 0) source.play();
    if (mode == 2) state.ResumeTiming();
    frames += pulled / 2;
  }
  source.reset();
  state.SetLabel(std::string(m.name) + " " + kModes[mode]);
  state.counters["out_frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(stream)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
