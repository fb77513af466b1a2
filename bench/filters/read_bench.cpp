// How fast default.fil delivers a long 16-bit stereo WAV file, in samples
// per second, beside the file services under it and a plain read of the
// same bytes. The file is written once through the filter's own output path.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "filters/FilterInterface.h"
#include "platform/mmio/Mmio.h"
#include "platform/os/Module.h"
#include "tests/support/FilterEntryPoints.h"

namespace {

constexpr int kSeconds = 60;
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Counts single samples over both channels: 60 x 44100 x 2 = 5,292,000.
constexpr int64_t kSamples = int64_t {kSeconds} * kRate * kChannels;

using Filter = testsupport::FilterEntryPoints;

// Loads and binds the filter once, on first use. The module is never freed here, because the bound
// entry points must stay callable for the rest of the process. A load or binding failure ends the
// program, since the file the benchmarks read is written through this filter.
const Filter& filter() {
  static const Filter f = [] {
    os::ModuleHandle module = nullptr;
    std::string why;
    if (os::loadModule(DEFAULT_FILTER_PATH, &module, &why) != 0) {
      std::fprintf(stderr, "cannot load %s: %s\n", DEFAULT_FILTER_PATH, why.c_str());
      std::exit(1);
    }
    Filter bound {};
    for (const std::string& name : testsupport::bindFilterEntryPoints(module, bound)) {
      std::fprintf(stderr, "default.fil lacks %s\n", name.c_str());
      std::exit(1);
    }
    return bound;
  }();
  return f;
}

class LongWav {
public:
  // Writes the test file in the order create, format data, samples, close. The process id in the
  // name keeps runs going on at the same time from sharing a file; an unset or empty TMPDIR falls
  // back to /tmp.
  LongWav() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvella-bench-" + std::to_string(getpid()) + ".wav";
    const Filter& f = filter();
    void* out = nullptr;
    if (f.create(&out, path_.c_str()) != 0) {
      std::fprintf(stderr, "cannot create %s\n", path_.c_str());
      std::exit(1);
    }
    const unsigned char fmt[16] = {1, 0, kChannels, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
    NATIVEDATA nd {};
    nd.hData = const_cast<unsigned char*>(fmt);
    nd.dwSize = sizeof fmt;
    std::snprintf(nd.szListType, sizeof nd.szListType, "WAVE");
    std::snprintf(nd.szType, sizeof nd.szType, "fmt ");
    f.writeNativeData(out, &nd);
    std::vector<int16_t> block(16384);
    // Only whole blocks are written, so the file ends slightly past kSamples: 323 blocks of 16384
    // make 5,292,032 samples, 32 more.
    for (int64_t written = 0; written < kSamples; written += static_cast<int64_t>(block.size())) {
      // A rising ramp cut to 16 bits, so it wraps around again and again and comes out the same on
      // every run.
      for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>((written + i) * 31);
      // The length is in bytes, two per sample: 32768 for a block.
      f.writeFilterOutput(out, reinterpret_cast<const char*>(block.data()), static_cast<int32_t>(block.size() * 2));
    }
    f.closeFilterInput(out);
  }
  ~LongWav() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

private:
  std::string path_;
};

// The file is made on the first call, shared by the benchmarks, and removed when the static object
// is destroyed at exit.
const LongWav& longWav() {
  static const LongWav file;
  return file;
}

// Each iteration opens, reads to the end and closes, so the cost of opening is in the figure. The
// chunk and the returned count are in samples, unlike the byte counts of the two benchmarks below.
void BM_ReadFilterInput(benchmark::State& state) {
  const Filter& f = filter();
  const int32_t chunk = static_cast<int32_t>(state.range(0));
  std::vector<int16_t> buffer(static_cast<size_t>(chunk));
  int64_t samples = 0;
  for (auto _ : state) {
    int32_t rate, chunkSize;
    uint16_t bits, channels;
    uint32_t length;
    void* h = f.openFilterInput(longWav().path(), &rate, &bits, &channels, &chunkSize, &length);
    // A result of zero or less ends the pass, so an error stops it just as the end of the data
    // does.
    for (int32_t n; (n = f.readFilterInput(h, buffer.data(), chunk)) > 0;) samples += n;
    f.closeFilterInput(h);
  }
  state.SetItemsProcessed(samples);
}
BENCHMARK(BM_ReadFilterInput)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond);

void BM_MmioRead(benchmark::State& state) {
  std::vector<char> buffer(16384 * 2);
  int64_t samples = 0;
  for (auto _ : state) {
    const HMMIO h = mmioOpen(longWav().path(), nullptr, MMIO_READ);
    // mmioRead counts bytes, hence n / 2 for samples. Reading starts at the first byte of the
    // file, header included.
    for (int32_t n; (n = mmioRead(h, buffer.data(), static_cast<int32_t>(buffer.size()))) > 0;) samples += n / 2;
    mmioClose(h, 0);
  }
  state.SetItemsProcessed(samples);
}
BENCHMARK(BM_MmioRead)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  std::vector<char> buffer(16384 * 2);
  int64_t samples = 0;
  for (auto _ : state) {
    const int fd = ::open(longWav().path(), O_RDONLY);
    // Skips a plain WAV header of 44 bytes: 12 for RIFF and WAVE, 8 + 16 for the fmt chunk and 8
    // for the data chunk's own header. A larger fmt chunk or another chunk before the data would
    // move this offset.
    if (fd < 0 || ::lseek(fd, 44, SEEK_SET) != 44) {
      state.SkipWithError("cannot read the file");
      break;
    }
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) samples += n / 2;
    ::close(fd);
  }
  state.SetItemsProcessed(samples);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
