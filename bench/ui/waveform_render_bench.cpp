// waveform_render_bench [FILE...]
//
// Time of one whole-file render of a 1-minute and of a 1-hour 44,100 Hz
// stereo file in an 800-pixel view, and the reads each render makes. Those
// files are written sparse (a WAV header, then zeros), so the hour costs no
// disk; silence renders faster than sound, so a 1-minute and a 10-minute
// file of dense, music-like content (written with libsndfile) are timed as
// well, and so is each FILE given. Prints figures; asserts nothing. Needs a
// display or QT_QPA_PLATFORM=offscreen.

#include "engine/AudioFile.h"
#include "engine/ThreadPool.h"
#include "platform/os/Module.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/TestSeam.h"
#include "ui/waveform/AudioView.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void put32(std::ofstream& out, std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
void put16(std::ofstream& out, std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }

bool writeSparseWav(const std::string& path, std::uint32_t seconds) {
  const std::uint32_t dataBytes = seconds * 44100u * 4u;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, 44100);
    put32(out, 44100 * 4);
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    if (!out) return false;
  }
  return truncate(path.c_str(), 44 + static_cast<off_t>(dataBytes)) == 0;
}

// Stereo 44,100 Hz 16-bit: chords of decaying partials changing every half
// second over noise, so that every pixel's column spans a different range.
// Written a second at a time; the same file on every run.
bool writeDenseWav(const std::string& path, int seconds) {
  constexpr int kRate = 44100;
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  std::minstd_rand random(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const double pi = 3.14159265358979323846;
  std::vector<short> second(2 * kRate);
  double freqs[3] = {220.0, 277.2, 329.6};
  bool ok = true;
  for (int s = 0; s < seconds && ok; ++s) {
    for (int n = 0; n < kRate; ++n) {
      if (n % (kRate / 2) == 0)
        for (double& f : freqs) f = 110.0 * std::pow(2.0, (unit(random) + 1.0) * 2.5);
      const double t = static_cast<double>(n % (kRate / 2)) / kRate;
      const double decay = std::exp(-4.0 * t);
      double tone = 0;
      for (const double f : freqs) tone += std::sin(2 * pi * f * (s * kRate + n) / kRate);
      for (int c = 0; c < 2; ++c) {
        const double v = 9000.0 * decay * tone + 2500.0 * unit(random);
        second[2 * n + c] = static_cast<short>(std::clamp(v, -32768.0, 32767.0));
      }
    }
    ok = sf_writef_short(file, second.data(), kRate) == kRate;
  }
  return sf_close(file) == 0 && ok;
}

struct Case {
  std::string label;
  std::string path;
  bool made;  // written here, removed after
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  IApplication::current().setArgs(argc, argv);
  os::ModuleHandle module = nullptr;
  if (os::loadModule(DEFAULT_FILTER_PATH, &module) != 0) {
    std::fprintf(stderr, "cannot load %s\n", DEFAULT_FILTER_PATH);
    return 1;
  }
  ThreadPool::instance()->init(3, 5);
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  IFrameWindow frame(1, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(800, 300)));
  AudioView view(16302, &frame, &frame);
  frame.setClient(&view);
  frame.show();
  uitest::pumpUntilIdle();

  std::vector<Case> cases;
  for (const std::uint32_t seconds : {60u, 3600u}) {
    const std::string path = folder + "/orvella_bench_" + std::to_string(seconds) + "s.wav";
    if (!writeSparseWav(path, seconds)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    cases.push_back({seconds == 60 ? "1 minute" : "1 hour", path, true});
  }
  for (const int seconds : {60, 600}) {
    const std::string path = folder + "/orvella_bench_dense_" + std::to_string(seconds) + "s.wav";
    if (!writeDenseWav(path, seconds)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    cases.push_back({seconds == 60 ? "1 min dense" : "10 min dense", path, true});
  }
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') cases.push_back({argv[i], argv[i], false});

  std::printf("%-14s %10s %10s %10s %8s\n", "file", "frames", "median ms", "max ms", "reads");
  int status = 0;
  for (const Case& c : cases) {
    AudioFile file(module);
    if (file.open(c.path) != 0) {
      std::fprintf(stderr, "default.fil cannot open %s\n", c.path.c_str());
      status = 1;
      continue;
    }
    view.reset();
    view.setAudio(&file, 0);
    std::vector<double> times;
    for (int run = 0; run < 21; ++run) {
      const auto start = std::chrono::steady_clock::now();
      view.setVisibleRect(IRectangle(0, 0, view.pictureSize().width(), view.pictureSize().height()));
      uitest::pumpUntil([&] { return view.isRenderIdle(); }, 60000);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-14s %10d %10.2f %10.2f %8ld\n", c.label.c_str(), view.frameCount(), times[times.size() / 2],
                times.back(), view.lastRenderReads());
    view.reset();
    file.close();
  }
  for (const Case& c : cases)
    if (c.made) std::remove(c.path.c_str());
  return status;
}
