// resample_file [--method linear|small|large] [--interp] [--block FRAMES] IN OUT.wav
//
// Converts any file libsndfile reads to 16-bit WAV at 44,100 Hz with one
// Resampler, calling it the way a playback source does, so that its output
// and speed can be compared with other converters.

#include "engine/Resampler.h"

#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Every input is converted to this rate; kOutputRate sets both the factor given to the converter
// and the rate in the output's header.
constexpr int kOutputRate = 44100;

struct Options {
  ConverterMethod method = converter::kLinear;
  long block = 16384;
  const char* in = nullptr;
  const char* out = nullptr;
};

// Exit status 2 covers a bad command line and files that can't be opened or used; main returns 1
// for failures once conversion has begun.
int usage(const char* why) {
  std::fprintf(stderr,
               "resample_file: %s\n"
               "usage: resample_file [--method linear|small|large] [--interp] [--block FRAMES] IN OUT.wav\n",
               why);
  return 2;
}

// Fills o from the options in any order, or returns false with the reason in error. An option not
// given keeps its default from Options: the linear method and blocks of 16384 frames.
bool parse(int argc, char** argv, Options& o, std::string& error) {
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--method" && i + 1 < argc) {
      const std::string m = argv[++i];
      if (m == "linear") {
        o.method.linearOnly = 1;
      } else if (m == "small" || m == "large") {
        o.method.linearOnly = 0;
        o.method.largeFilter = m == "large";
      } else {
        error = "unknown method " + m;
        return false;
      }
    } else if (arg == "--interp") {
      o.method.interpolate = 1;
    } else if (arg == "--block" && i + 1 < argc) {
      char* end = nullptr;
      o.block = std::strtol(argv[++i], &end, 10);
      // An empty argument parses as 0 and fails the lower bound; a number too big for long is
      // clamped by strtol and fails the upper one. Trailing text, as in "10x", leaves *end
      // non-zero.
      if (*end || o.block < 1 || o.block > (1 << 24)) {
        error = "FRAMES must be a whole number from 1 to 16777216";
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown or incomplete option " + arg;
      return false;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() != 2) {
    error = "expected IN and OUT.wav";
    return false;
  }
  o.in = files[0];
  o.out = files[1];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parse(argc, argv, o, error)) return usage(error.c_str());

  SF_INFO inInfo{};
  SNDFILE* in = sf_open(o.in, SFM_READ, &inInfo);
  if (!in) {
    std::fprintf(stderr, "resample_file: cannot read %s: %s\n", o.in, sf_strerror(nullptr));
    return 2;
  }
  const int channels = inInfo.channels;
  // Output frames per input frame: 2.0 for 22050 Hz, 0.91875 for 48000 Hz.
  const double factor = static_cast<double>(kOutputRate) / inInfo.samplerate;
  // Room for one full block after conversion, plus 64 frames to spare: 16384 frames from 22050 Hz
  // give 32768 + 64 = 32832.
  const double capacityFrames = static_cast<double>(o.block) * factor + 64;
  // The limit on samples per output block also keeps capacityFrames within int for the cast below,
  // so this check must come first.
  if (channels < 1 || inInfo.samplerate < 1 || capacityFrames * channels > (1 << 28)) {
    std::fprintf(stderr, "resample_file: %s: unusable rate %d or channel count %d\n", o.in, inInfo.samplerate,
                 channels);
    sf_close(in);
    return 2;
  }
  const int block = static_cast<int>(o.block);
  const int capacity = static_cast<int>(capacityFrames);

  SF_INFO outInfo{};
  outInfo.samplerate = kOutputRate;
  outInfo.channels = channels;
  outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* out = sf_open(o.out, SFM_WRITE, &outInfo);
  if (!out) {
    std::fprintf(stderr, "resample_file: cannot write %s: %s\n", o.out, sf_strerror(nullptr));
    sf_close(in);
    return 2;
  }

  Resampler resampler;
  resampler.init(o.method);
  resampler.setup(factor, channels, 1.0);

  // pending holds interleaved frames read but not yet taken by the converter.
  std::vector<short> pending(static_cast<std::size_t>(block) * channels);
  std::vector<std::int16_t> planarIn(pending.size());
  std::vector<std::int16_t> planarOut(static_cast<std::size_t>(capacity) * channels);
  std::vector<short> interleaved(planarOut.size());
  long pendingFrames = 0;
  long long inputFrames = 0;
  long long outputFrames = 0;
  int status = 0;

  // Each pass tops pending up to one block, converts what it can, writes the result and carries
  // the rest over. At the end of the input got is 0 and the leftover frames are offered again,
  // until a pass takes none.
  for (;;) {
    const sf_count_t got = sf_readf_short(in, pending.data() + pendingFrames * channels, block - pendingFrames);
    inputFrames += got;
    pendingFrames += got;
    const int frames = static_cast<int>(pendingFrames);
    Resampler::splitChannels(pending.data(), frames, channels, planarIn.data());

    // Passed by reference: it goes in as the frames offered and comes back as the frames taken,
    // which may be fewer.
    int consumed = frames;
    const int made = resampler.run(consumed, capacity, planarIn.data(), planarOut.data());
    if (made < 0) {
      std::fprintf(stderr, "resample_file: the converter cannot convert from %d Hz\n", inInfo.samplerate);
      status = 1;
      break;
    }
    // run had room for capacity frames per channel but filled only made of them, so both counts
    // are passed.
    Resampler::joinChannels(planarOut.data(), capacity, made, channels, interleaved.data());
    if (sf_writef_short(out, interleaved.data(), made) != made) {
      std::fprintf(stderr, "resample_file: cannot write %s: %s\n", o.out, sf_strerror(out));
      status = 1;
      break;
    }
    outputFrames += made;
    // Moves the untaken frames to the front, where the next read appends to them. If 16380 of
    // 16384 are taken, 4 move and the next read asks for 16380. The ranges can overlap, hence
    // memmove.
    std::memmove(pending.data(), pending.data() + static_cast<std::size_t>(consumed) * channels,
                 static_cast<std::size_t>(frames - consumed) * channels * sizeof(short));
    pendingFrames -= consumed;
    // Tested after the write, so frames made by a last pass that took no input still reach the
    // file.
    if (consumed == 0) break;
  }

  sf_close(in);
  const int closed = sf_close(out);
  // The handle is gone after sf_close, so the message comes from the returned code. An earlier
  // error has already been reported and keeps its status.
  if (closed != 0 && status == 0) {
    std::fprintf(stderr, "resample_file: cannot finish %s: %s\n", o.out, sf_error_number(closed));
    status = 1;
  }
  // clock() counts the whole process's CPU time, so the figure includes reading, channel splitting
  // and writing as well as the conversion.
  if (status == 0)
    std::printf("input-frames: %lld output-frames: %lld cpu-seconds: %.3f loop: %s %s\n", inputFrames, outputFrames,
                static_cast<double>(std::clock()) / CLOCKS_PER_SEC, Resampler::vectorUnit(), resampler.loopName());
  return status;
}
