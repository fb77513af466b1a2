/*
 * Tests the writing side of the default filter, from create through the format chunk and the
 * sample data to close. The helpers build a format record and wrap it in a NATIVEDATA, which must
 * arrive before the first data to produce a WAV header. Results are judged from the file on disk:
 * by its bytes, by opening it again through the same filter, and by libsndfile as an independent
 * reader. The remaining tests cover what must be refused and that a refusal leaves files and
 * handles as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/filters/default/FilterModule.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/LittleEndian.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;

// Builds the 16-byte PCM format record, with tag 1 in front. For stereo, 44100 Hz and 16 bits the
// block is 4 bytes and the average rate 176400 bytes per second.
std::vector<uint8_t> pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint32_t blockAlign = channels * (bits / 8u);
  const uint32_t avg = rate * blockAlign;
  std::vector<uint8_t> fmt = {1, 0};
  testsupport::putLittleEndian16(fmt, channels);
  testsupport::putLittleEndian32(fmt, rate);
  testsupport::putLittleEndian32(fmt, avg);
  testsupport::putLittleEndian16(fmt, blockAlign);
  testsupport::putLittleEndian16(fmt, bits);
  return fmt;
}

// Each higher byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
// spill into the sign.
size_t le32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (size_t {bytes[at + 1]} << 8) | (size_t {bytes[at + 2]} << 16) | (size_t {bytes[at + 3]} << 24);
}

// The result points into the vector passed in, so that vector must outlive it and not be resized
// meanwhile. Copying one character less than each field holds keeps the terminating zero from the
// initialization.
NATIVEDATA chunk(std::vector<uint8_t>& data, const char* listType = "WAVE", const char* type = "fmt ") {
  NATIVEDATA nd {};
  nd.hData = data.data();
  nd.dwSize = static_cast<uint32_t>(data.size());
  std::strncpy(nd.szListType, listType, sizeof nd.szListType - 1);
  std::strncpy(nd.szType, type, sizeof nd.szType - 1);
  return nd;
}

struct RecordingCase {
  const char* name;
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
  size_t bytes;        // in total
  size_t writeBytes;   // per writeFilterOutput
};

class DefaultFilterRecording : public ::testing::TestWithParam<RecordingCase> {};

// What the recording engine does: create, send the format, write buffers.
// After every write the file is already a complete WAV file.
TEST_P(DefaultFilterRecording, RecordedFileReadsBackAfterEveryWrite) {
  const RecordingCase& c = GetParam();
  const FilterModule& f = defaultFilter();
  TempFolder dir;
  const std::string path = dir.path("1.tmp");
  std::vector<uint8_t> data(c.bytes);
  // Because 37 is odd, the pattern runs through all 256 byte values before it repeats, so shifted
  // or swapped data shows up.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);

  void* place = nullptr;
  ASSERT_EQ(f.create(&place, path.c_str()), 0);
  ASSERT_NE(place, nullptr);
  std::vector<uint8_t> fmt = pcmFormat(c.channels, c.rate, c.bits);
  const NATIVEDATA nd = chunk(fmt);
  ASSERT_EQ(f.writeNativeData(place, &nd), 0);
  EXPECT_EQ(static_cast<AUDIOFORMAT*>(place)->wroteHeader, 1u);
  EXPECT_EQ(f.writeNativeData(place, &nd), -1);  // one header only

  size_t written = 0;
  while (written < data.size()) {
    const size_t n = std::min(c.writeBytes, data.size() - written);
    ASSERT_EQ(f.writeFilterOutput(place, reinterpret_cast<const char*>(data.data() + written),
                                  static_cast<int32_t>(n)), 0);
    written += n;

    const size_t frameBytes = c.channels * c.bits / 8u;
    // Readers are shown whole frames only: 10 bytes written in frames of 4 would count as 8.
    const size_t wholeBytes = written / frameBytes * frameBytes;
    const OpenedInput in = openInput(path);
    ASSERT_NE(in.handle, nullptr) << "after " << written << " bytes";
    EXPECT_EQ(in.sampleRate, static_cast<int32_t>(c.rate));
    EXPECT_EQ(in.bitsPerSample, c.bits);
    EXPECT_EQ(in.channels, c.channels);
    EXPECT_EQ(in.length, wholeBytes);
    const auto samples = readAllSamples(in.handle, 4096);
    ASSERT_EQ(samples.size(), wholeBytes * 8 / c.bits);
    for (size_t i = 0; i < samples.size(); ++i) {
      // 8-bit samples are unsigned around 128 and are scaled up to 16 bits, so the first byte, 11,
      // reads as (11 - 128) * 256 = -29952. 16-bit samples are joined low byte first.
      const int expected = c.bits == 8 ? (data[i] - 128) * 256
                                       : static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
      ASSERT_EQ(samples[i], expected) << "sample " << i;
    }
    f.closeFilterInput(in.handle);
    // Both sizes are right at every moment, not only the one readers use.
    const auto bytes = fixtures::readBytes(path);
    ASSERT_GE(bytes.size(), 44u);
    // The RIFF size leaves out its own first 8 bytes, so a 44-byte header adds 36 to the data.
    EXPECT_EQ(le32(bytes, 4), 36 + written) << "RIFF size after " << written << " bytes";
    EXPECT_EQ(le32(bytes, 40), written) << "data size after " << written << " bytes";
  }
  EXPECT_EQ(f.closeFilterInput(place), 0);

  const auto file = fixtures::readBytes(path);
  // Closing adds the pad byte: 3001 data bytes give a file of 3046 bytes, a RIFF size of 3038 and
  // a data size of still 3001.
  EXPECT_EQ(file.size(), 44 + c.bytes + (c.bytes & 1));
  // The pad byte of an odd data chunk counts in the RIFF size only.
  EXPECT_EQ(le32(file, 4), 36 + c.bytes + (c.bytes & 1));
  EXPECT_EQ(le32(file, 40), c.bytes);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 44, file.begin() + 44 + static_cast<long>(c.bytes)), data);
  const auto contents = fixtures::readWithSndfile(path);
  ASSERT_TRUE(contents.ok);
  EXPECT_EQ(contents.frames, static_cast<int64_t>(c.bytes / (c.channels * c.bits / 8u)));
  EXPECT_EQ(contents.sampleRate, static_cast<int>(c.rate));
}

// The sizes make the last write a short one in each case; 3001 in steps of 1000 ends with a single
// byte and an odd total.
INSTANTIATE_TEST_SUITE_P(Formats, DefaultFilterRecording, ::testing::Values(
    RecordingCase {"stereo16_44100", 2, 44100, 16, 40000, 8192},
    RecordingCase {"mono8_8000_odd", 1, 8000, 8, 3001, 1000},
    RecordingCase {"mono16_22050", 1, 22050, 16, 6002, 1500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultFilterOutput, WithoutAFormatTheBytesGoOutAsTheyCome) {
  const FilterModule& f = defaultFilter();
  TempFolder dir;
  const std::string path = dir.path("raw.tmp");
  void* place = nullptr;
  ASSERT_EQ(f.create(&place, path.c_str()), 0);
  EXPECT_EQ(f.writeFilterOutput(place, "abc", 3), 0);
  EXPECT_EQ(f.writeFilterOutput(place, "de", 2), 0);
  // An empty write succeeds and adds nothing.
  EXPECT_EQ(f.writeFilterOutput(place, "", 0), 0);
  std::vector<uint8_t> fmt = pcmFormat(1, 8000, 8);
  const NATIVEDATA nd = chunk(fmt);
  // Raw bytes already stand at the start of the file, where the header would have to go.
  EXPECT_EQ(f.writeNativeData(place, &nd), -1);  // too late for a header
  f.closeFilterInput(place);
  const auto bytes = fixtures::readBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcde");
}

TEST(DefaultFilterOutput, BadFormatChunksAreRefusedAndOtherChunksIgnored) {
  const FilterModule& f = defaultFilter();
  TempFolder dir;
  const std::string path = dir.path("x.tmp");
  void* place = nullptr;
  ASSERT_EQ(f.create(&place, path.c_str()), 0);

  std::vector<uint8_t> floatTag = pcmFormat(2, 44100, 16);
  floatTag[0] = 3;
  std::vector<uint8_t> badAlign = pcmFormat(2, 44100, 16);
  // Offset 12 is the low byte of the block size, after the tag, the channels and the two 32-bit
  // rates; 3 contradicts the 4 bytes of a stereo 16-bit frame.
  badAlign[12] = 3;
  std::vector<uint8_t> noChannels = pcmFormat(0, 44100, 16);
  std::vector<uint8_t> shortRecord = pcmFormat(2, 44100, 16);
  shortRecord.resize(10);
  for (auto* bad : {&floatTag, &badAlign, &noChannels, &shortRecord}) {
    const NATIVEDATA nd = chunk(*bad);
    EXPECT_EQ(f.writeNativeData(place, &nd), -1);
  }
  std::vector<uint8_t> other = {1, 2, 3};
  const NATIVEDATA list = chunk(other, "INFO", "ICMT");
  // A chunk of another kind, or none at all, is passed over with 0, while a bad format gives -1.
  EXPECT_EQ(f.writeNativeData(place, &list), 0);
  EXPECT_EQ(f.writeNativeData(place, nullptr), 0);
  // None of these calls may have written a header, which is why the file is still empty after
  // closing.
  EXPECT_EQ(static_cast<AUDIOFORMAT*>(place)->wroteHeader, 0u);
  f.closeFilterInput(place);
  EXPECT_TRUE(fixtures::readBytes(path).empty());
}

TEST(DefaultFilterOutput, CreateFailsWhenTheFileCannotBeMade) {
  const FilterModule& f = defaultFilter();
  TempFolder dir;
  // A recognizable value that is never dereferenced; it shows that a failed create leaves the
  // caller's pointer alone.
  void* place = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(f.create(&place, dir.path("missing/1.tmp").c_str()), -1);
  EXPECT_EQ(place, reinterpret_cast<void*>(0x1234));
  // A dangling link is no way to a new file: its target is never made.
  std::filesystem::create_symlink(dir.path("elsewhere.wav"), dir.path("2.tmp"));
  EXPECT_EQ(f.create(&place, dir.path("2.tmp").c_str()), -1);
  EXPECT_EQ(place, reinterpret_cast<void*>(0x1234));
  EXPECT_FALSE(std::filesystem::exists(dir.path("elsewhere.wav")));
}

// A target the user chose may be a file that exists, even behind a link.
TEST(DefaultFilterOutput, CreateEmptiesAnExistingFileAlsoBehindALink) {
  const FilterModule& f = defaultFilter();
  TempFolder dir;
  for (const char* name : {"chosen.wav", "link.wav"}) {
    SCOPED_TRACE(name);
    // Each round starts from five bytes, so finding just the two new ones proves that the old
    // content was dropped.
    ASSERT_TRUE(fixtures::writeBytes(dir.path("chosen.wav"), {1, 2, 3, 4, 5}));
    // The link survives the first round, and creating it again would throw.
    if (!std::filesystem::is_symlink(dir.path("link.wav")))
      std::filesystem::create_symlink(dir.path("chosen.wav"), dir.path("link.wav"));
    void* place = nullptr;
    ASSERT_EQ(f.create(&place, dir.path(name).c_str()), 0);
    EXPECT_EQ(f.writeFilterOutput(place, "ab", 2), 0);
    EXPECT_EQ(f.closeFilterInput(place), 0);
    EXPECT_EQ(fixtures::readBytes(dir.path("chosen.wav")), (std::vector<uint8_t> {'a', 'b'}));
  }
}

TEST(DefaultFilterOutput, ReadHandlesTakeNoOutput) {
  const FilterModule& f = defaultFilter();
  TempFolder dir;
  const std::string path = dir.path("s.wav");
  ASSERT_TRUE(fixtures::writeBytes(path, fixtures::wavBytes({})));
  const auto before = fixtures::readBytes(path);
  const OpenedInput in = openInput(path);
  ASSERT_NE(in.handle, nullptr);
  EXPECT_EQ(f.writeFilterOutput(in.handle, "abcd", 4), -1);
  std::vector<uint8_t> fmt = pcmFormat(2, 44100, 16);
  const NATIVEDATA nd = chunk(fmt);
  EXPECT_EQ(f.writeNativeData(in.handle, &nd), -1);
  f.closeFilterInput(in.handle);
  // Compared after closing, so that a change made by the close itself would be caught as well.
  EXPECT_EQ(fixtures::readBytes(path), before);
}

}  // namespace
