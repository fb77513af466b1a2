#pragma once

// Test fixtures: audio files written by libsndfile and hand-made broken
// files, shared by the file-services and filter tests, the fuzz seeds and
// the benchmarks. Test code only.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace fixtures {

// A deterministic signal that uses the whole 16-bit range and differs
// between channels, so that swapped or shifted samples show.
std::vector<int16_t> testSignal(size_t frames, int channels);

// `format` is a libsndfile format code (major | encoding). False on failure.
bool writeSound(const std::string& path, int format, int channels, int sampleRate,
                const std::vector<int16_t>& samples);
bool writeSoundInt(const std::string& path, int format, int channels, int sampleRate,
                   const std::vector<int32_t>& samples);
bool writeSoundFloat(const std::string& path, int format, int channels, int sampleRate,
                     const std::vector<float>& samples);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readBytes(const std::string& path);

// What libsndfile itself reads from a file, as 16-bit samples.
struct SoundContents {
  bool ok = false;
  int format = 0;
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
  std::vector<int16_t> samples;
};
SoundContents readWithSndfile(const std::string& path);

// A hand-built WAV file; sizes may lie on purpose.
struct WavSpec {
  uint16_t formatTag = 1;
  uint16_t channels = 2;
  uint32_t sampleRate = 44100;
  uint16_t bitsPerSample = 16;
  uint32_t dataBytes = 400;       // bytes actually present
  int64_t claimedDataBytes = -1;  // -1: the real size
  int64_t claimedRiffBytes = -1;  // -1: the real size
  int64_t fmtBytesPresent = 16;   // fewer cuts the file inside the fmt chunk
};
std::vector<uint8_t> wavBytes(const WavSpec& spec);

// A broken file and the most presented sample bytes that may be read from
// it (what is really there, counted as the file services present it).
struct MalformedFile {
  std::string name;
  std::vector<uint8_t> bytes;
  int64_t maxPresentedBytes;
};
std::vector<MalformedFile> malformedFiles();
// Names a case in test output instead of dumping its bytes.
void PrintTo(const MalformedFile& file, std::ostream* out);
// A test name made from a case's name: letters and digits, the rest "_".
std::string testNameOf(const MalformedFile& file);

// Writes good files of several formats and every malformed file into `dir`;
// the names written.
std::vector<std::string> writeSeedFiles(const std::string& dir);

}  // namespace fixtures
