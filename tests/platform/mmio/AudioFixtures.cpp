/*
 * Produces audio files for tests: sounds written through libsndfile, WAV files assembled byte by
 * byte so that their headers can contradict their contents, and a list of malformed files with a
 * byte limit for each. The writeSound functions share one template, wavBytes supplies most of the
 * malformed list, and writeSeedFiles puts good and malformed files into one folder. Writers report
 * failure through their result instead of throwing, and the callers here use that to pass over
 * formats that cannot be written.
 */
#include <cctype>
#include "tests/platform/mmio/AudioFixtures.h"

#include "tests/support/LittleEndian.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <sndfile.h>

namespace fixtures {

// Gives the same interleaved samples on each call, with i running over all channels. The sum is
// cut to 16 bits and then read as signed: in stereo the first four samples are 0, 20264, 15838 and
// -29434, the last being 36102 - 65536.
std::vector<int16_t> testSignal(size_t frames, int channels) {
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint16_t>(i * 7919u + (i % channels) * 12345u));
  return samples;
}

namespace {

template <typename Sample, typename Write>
bool writeWith(const std::string& path, int format, int channels, int sampleRate,
               const std::vector<Sample>& samples, Write write) {
  SF_INFO info {};
  info.format = format;
  info.channels = channels;
  info.samplerate = sampleRate;
  // Yields null if libsndfile cannot write the format, for instance in a build without that codec.
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // The sf_writef functions count frames, not samples: 4000 stereo samples are 2000 frames.
  // Samples that do not fill a last frame are left out.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  const bool ok = write(file, samples.data(), frames) == frames;
  // The close stands first in the condition so that it runs even after a short write; the other
  // order would skip it and leak the handle.
  return sf_close(file) == 0 && ok;
}

using testsupport::putLittleEndian16;
using testsupport::putLittleEndian32;

// Copies exactly four characters without a terminator, so the tag must have at least four; "fmt "
// needs its trailing blank.
void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

bool writeSound(const std::string& path, int format, int channels, int sampleRate,
                const std::vector<int16_t>& samples) {
  return writeWith(path, format, channels, sampleRate, samples, sf_writef_short);
}

bool writeSoundInt(const std::string& path, int format, int channels, int sampleRate,
                   const std::vector<int32_t>& samples) {
  return writeWith(path, format, channels, sampleRate, samples, sf_writef_int);
}

bool writeSoundFloat(const std::string& path, int format, int channels, int sampleRate,
                     const std::vector<float>& samples) {
  return writeWith(path, format, channels, sampleRate, samples, sf_writef_float);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty vector, the same as an empty file does.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SoundContents readWithSndfile(const std::string& path) {
  SoundContents contents;
  SF_INFO info {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return contents;
  // As the file services read: clipped rather than wrapped.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  contents.ok = true;
  contents.format = info.format;
  contents.channels = info.channels;
  contents.sampleRate = info.samplerate;
  contents.frames = info.frames;
  // Sized by the frame count in the header, then cut to what was really decoded, so a short read
  // leaves no zero samples at the end. The frames field keeps the header's figure and can exceed
  // what samples holds.
  contents.samples.resize(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t got = sf_readf_short(file, contents.samples.data(), info.frames);
  contents.samples.resize(static_cast<size_t>(got * info.channels));
  sf_close(file);
  return contents;
}

std::vector<uint8_t> wavBytes(const WavSpec& spec) {
  // Integer division drops a partial byte: 13 bits count as one byte per sample, and fewer than 8
  // bits give a block size of 0.
  const uint32_t blockAlign = spec.channels * (spec.bitsPerSample / 8u);
  // A negative claim means the header states the true size; any other value is written as it is,
  // whatever follows. The claim needs more than 32 bits so that 0xFFFFFFFF is not mistaken for a
  // negative number.
  const uint32_t dataClaim =
      spec.claimedDataBytes < 0 ? spec.dataBytes : static_cast<uint32_t>(spec.claimedDataBytes);
  // 36 is the 44-byte header less the 8 bytes of the RIFF tag and its size field, which that size
  // does not count.
  const uint32_t riffClaim = spec.claimedRiffBytes < 0 ? 36 + spec.dataBytes
                                                       : static_cast<uint32_t>(spec.claimedRiffBytes);
  std::vector<uint8_t> out;
  putTag(out, "RIFF");
  putLittleEndian32(out, riffClaim);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLittleEndian32(out, 16);
  // Built apart from the output so that it can be cut at any byte.
  std::vector<uint8_t> fmt;
  putLittleEndian16(fmt, spec.formatTag);
  putLittleEndian16(fmt, spec.channels);
  putLittleEndian32(fmt, spec.sampleRate);
  putLittleEndian32(fmt, spec.sampleRate * blockAlign);
  putLittleEndian16(fmt, blockAlign);
  putLittleEndian16(fmt, spec.bitsPerSample);
  // Ends the file inside the format chunk, without a data chunk, although the chunk's size field
  // already says 16.
  if (spec.fmtBytesPresent < 16) {
    out.insert(out.end(), fmt.begin(), fmt.begin() + spec.fmtBytesPresent);
    return out;
  }
  out.insert(out.end(), fmt.begin(), fmt.end());
  putTag(out, "data");
  putLittleEndian32(out, dataClaim);
  for (uint32_t i = 0; i < spec.dataBytes; ++i) out.push_back(static_cast<uint8_t>(i * 31 + 7));
  return out;
}

// GoogleTest takes only letters, digits and underscores in parameter names, so "cut.ogg" becomes
// "cut_ogg". The cast matters because isalnum is undefined for negative char values.
std::string testNameOf(const MalformedFile& file) {
  std::string name = file.name;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::vector<MalformedFile> malformedFiles() {
  std::vector<MalformedFile> files;
  // The third argument is the most bytes that decoding may yield; 0 stands for files that must
  // yield none.
  auto wav = [&](const std::string& name, const WavSpec& spec, int64_t maxBytes) {
    files.push_back({name, wavBytes(spec), maxBytes});
  };
  files.push_back({"empty.wav", {}, 0});
  {
    std::vector<uint8_t> riff = wavBytes({});
    // Twelve bytes are the RIFF tag, its size and the WAVE tag, so the file ends before its first
    // chunk.
    riff.resize(12);
    files.push_back({"riff_only.wav", riff, 0});
  }
  wav("header_only.wav", {.dataBytes = 0, .claimedDataBytes = 40000}, 0);
  wav("truncated_fmt.wav", {.fmtBytesPresent = 6}, 0);
  // The odd last byte does not count, hence a limit of 1000 for 1001 bytes.
  wav("odd_data_length.wav", {.dataBytes = 1001}, 1000);
  wav("data_larger_than_file.wav", {.dataBytes = 400, .claimedDataBytes = 1000000}, 400);
  wav("data_size_max.wav", {.dataBytes = 400, .claimedDataBytes = 0xFFFFFFFF}, 400);
  wav("riff_larger_than_file.wav", {.dataBytes = 400, .claimedRiffBytes = 0x7FFFFFFF}, 400);
  wav("zero_channels.wav", {.channels = 0}, 0);
  wav("zero_rate.wav", {.sampleRate = 0}, 0);
  wav("huge_rate.wav", {.sampleRate = 0xFFFFFFF0}, 0);
  wav("rate_2ghz.wav", {.sampleRate = 2000000000}, 0);
  wav("huge_channels.wav", {.channels = 0xFFFF}, 0);
  wav("zero_bits.wav", {.bitsPerSample = 0}, 0);
  wav("odd_bits.wav", {.bitsPerSample = 13}, 400);
  wav("unknown_format_tag.wav", {.formatTag = 0x1234}, 0);
  {
    // The C++ standard fixes the sequence of mt19937, so with a constant seed the noise is the
    // same on each run and platform.
    std::mt19937 random(20240601);
    std::vector<uint8_t> noise(4096);
    for (auto& b : noise) b = static_cast<uint8_t>(random());
    files.push_back({"random_bytes.wav", noise, 0});
  }
  {
    // Compressed files cut short; they may decode a little past the cut,
    // never more than the whole stream plus one codec block.
    testsupport::TempFolder dir;
    const struct {
      const char* name;
      int format;
    } compressed[] = {{"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                      {"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                      {"cut.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}};
    const size_t frames = 4000;
    for (const auto& c : compressed) {
      const std::string path = dir.path(c.name);
      // A codec missing from the library drops its entries, so the length of the list can differ
      // between builds.
      if (!writeSound(path, c.format, 1, 44100, testSignal(frames, 1))) continue;
      const std::vector<uint8_t> whole = readBytes(path);
      // Each stream is cut at half its length and at 60 bytes, so it must be at least 60 bytes
      // long. The limit is 4000 frames of 2 bytes plus 8192, or 16192 bytes. The kept size goes
      // into the name, which tells the two cuts apart.
      for (size_t keep : {whole.size() / 2, size_t {60}}) {
        const std::string name = std::to_string(keep) + "_bytes_of_" + c.name;
        files.push_back({name, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(keep)),
                         static_cast<int64_t>(frames * 2 + 8192)});
      }
    }
  }
  {
    const std::string text = "This is not audio at all, just a few lines of text.\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    files.push_back({"text.wav", bytes, 0});
    // Header-less formats are the ones a reader could only guess from the name.
    files.push_back({"text.au", bytes, 0});
    files.push_back({"text.raw", bytes, 0});
    files.push_back({"text.gsm", bytes, 0});
  }
  return files;
}

void PrintTo(const MalformedFile& file, std::ostream* out) { *out << file.name; }

// The folder must already exist, as nothing here creates it. The result lists bare file names, and
// only those that were written. Good and malformed files share the folder, so a name used in both
// lists would overwrite the good file and appear twice.
std::vector<std::string> writeSeedFiles(const std::string& dir) {
  std::vector<std::string> names;
  const auto signal = testSignal(2000, 2);
  struct Good {
    const char* name;
    int format;
  };
  const Good good[] = {
      {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {"pcm8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
      {"pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24}, {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"ulaw.au", SF_FORMAT_AU | SF_FORMAT_ULAW},       {"pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}, {"pcm16.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16},
  };
  for (const Good& g : good) {
    if (writeSound(dir + "/" + g.name, g.format, 2, 22050, signal)) names.push_back(g.name);
  }
  for (const MalformedFile& file : malformedFiles()) {
    if (writeBytes(dir + "/" + file.name, file.bytes)) names.push_back(file.name);
  }
  return names;
}

}  // namespace fixtures
