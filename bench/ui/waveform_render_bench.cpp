// Time of one whole-file render of a 1-minute and of a 1-hour 44,100 Hz
// stereo file in an 800-pixel view, and the reads each render makes. The
// files are written sparse (a WAV header, then zeros), so the hour costs no
// disk. Prints figures; asserts nothing. Needs a display or
// QT_QPA_PLATFORM=offscreen.

#include "engine/AudioFile.h"
#include "engine/ThreadPool.h"
#include "platform/os/Module.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/TestSeam.h"
#include "ui/AudioView.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

  std::printf("%-10s %10s %10s %10s %8s\n", "file", "frames", "median ms", "max ms", "reads");
  for (const std::uint32_t seconds : {60u, 3600u}) {
    const std::string path = folder + "/orvella_bench_" + std::to_string(seconds) + "s.wav";
    if (!writeSparseWav(path, seconds)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    AudioFile file(module);
    if (file.open(path) != 0) {
      std::fprintf(stderr, "default.fil cannot open %s\n", path.c_str());
      return 1;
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
    std::printf("%-10s %10d %10.2f %10.2f %8ld\n", seconds == 60 ? "1 minute" : "1 hour", view.frameCount(),
                times[times.size() / 2], times.back(), view.lastRenderReads());
    view.reset();
    file.close();
    std::remove(path.c_str());
  }
  return 0;
}
