/*
 * Writes small sound files, opens them through the filter module and compares what it delivers
 * with the samples that went in. The fixture keeps the samples of the last file it wrote in
 * `signal`, the reference for most tests. Lengths and seek positions count bytes of sample data,
 * while reads count 16-bit samples, so stereo frames take four bytes and two samples. Handles are
 * closed by the tests themselves. The later tests cover clones, wider encodings, and the results
 * for bad counts and null handles.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sndfile.h>

#include "tests/filters/default/FilterModule.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;

class DefaultFilterRead : public ::testing::Test {
protected:
  // Writes a 16-bit WAV file into the test's folder and returns its path. Each call replaces
  // `signal`, so a test that writes a second file can no longer compare the first one with it. The
  // write is checked with EXPECT because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  std::string write16(const std::string& name, size_t frames, int channels, int rate = 44100) {
    signal = fixtures::testSignal(frames, channels);
    const std::string path = dir.path(name);
    EXPECT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate, signal));
    return path;
  }
  const FilterModule& f = defaultFilter();
  TempFolder dir;
  std::vector<int16_t> signal;
};

TEST_F(DefaultFilterRead, UnderstandsAudioByContentOnly) {
  const std::string wav = write16("a.wav", 100, 1);
  // FLAC data under a .wav name: the extension must not decide. It reuses the 100 mono samples
  // that write16 has just left in `signal`.
  const std::string flacAsWav = dir.path("flac.wav");
  ASSERT_TRUE(fixtures::writeSound(flacAsWav, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, signal));
  const std::string text = dir.path("text.wav");
  ASSERT_TRUE(fixtures::writeBytes(text, {'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(f.understandsFileFormat(wav.c_str()), 1u);
  EXPECT_EQ(f.understandsFileFormat(flacAsWav.c_str()), 1u);
  EXPECT_EQ(f.understandsFileFormat(text.c_str()), 0u);
  EXPECT_EQ(f.understandsFileFormat(dir.path("missing.wav").c_str()), 0u);
  EXPECT_EQ(f.understandsFileFormat(nullptr), 0u);
}

TEST_F(DefaultFilterRead, OpenReportsTheFormatAndTheDataLength) {
  const OpenedInput in = openInput(write16("s.wav", 1234, 2, 22050));
  ASSERT_NE(in.handle, nullptr);
  EXPECT_EQ(in.sampleRate, 22050);
  EXPECT_EQ(in.bitsPerSample, 16);
  EXPECT_EQ(in.channels, 2);
  EXPECT_EQ(in.chunkSize, 16384);
  // 1234 frames of two channels with two bytes each make 4936 bytes.
  EXPECT_EQ(in.length, 1234u * 4);
  // The handle is the address of the filter's AUDIOFORMAT record. Its chunkSize stays 0, although
  // the open reports 16384 to the caller.
  const AUDIOFORMAT* record = static_cast<const AUDIOFORMAT*>(in.handle);
  EXPECT_NE(record->hmmio, 0u);
  EXPECT_EQ(record->length, 1234 * 4);
  EXPECT_EQ(record->chunkSize, 0);
  EXPECT_STREQ(f.debug(in.handle),
               "  Sample rate: 22050\n  BitsPerSample: 16\n  Channels: 2\n  ChunkSize: 0\n"
               "  Length: 4936\n  Accum: 0\n  Pos: 0");
  // Seeking returns the new byte offset and keeps it in the record, where the debug text shows it
  // as Accum.
  EXPECT_EQ(f.seek(in.handle, 4000), 4000);
  EXPECT_NE(std::strstr(f.debug(in.handle), "  Accum: 4000\n"), nullptr);
  EXPECT_EQ(f.closeFilterInput(in.handle), 0);

  EXPECT_EQ(openInput(dir.path("missing.wav")).handle, nullptr);
  EXPECT_EQ(openInput("").handle, nullptr);
}

// An unsigned byte b turns into (b - 128) * 256: 0xFF gives 127 * 256 = 32512, and 0x00 gives
// -32768. The open reports the length in stored bytes, 4 here, but the record counts the converted
// data, 8 bytes.
TEST_F(DefaultFilterRead, EightBitBytesBecomeSignedSixteenBitSamples) {
  const std::string path = dir.path("u8.wav");
  // libsndfile stores these as the unsigned bytes 0x80, 0x00, 0xFF and 0x81.
  const std::vector<int16_t> stored = {0, -32768, 32512, 256};
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8000, stored));
  const auto bytes = fixtures::readBytes(path);
  // The samples are the last thing in this file, so its final four bytes show what was really
  // stored before the filter's conversion is judged.
  ASSERT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t> {0x80, 0x00, 0xFF, 0x81}));

  const OpenedInput in = openInput(path);
  ASSERT_NE(in.handle, nullptr);
  EXPECT_EQ(in.bitsPerSample, 8);
  EXPECT_EQ(in.length, 4u);
  EXPECT_EQ(static_cast<const AUDIOFORMAT*>(in.handle)->length, 8);  // twice the bytes
  EXPECT_EQ(readAllSamples(in.handle, 3), stored);
  f.closeFilterInput(in.handle);
}

// One way to read a mono file: its number of samples, the samples asked for per read, and the
// result expected from each read in turn.
struct PiecesCase {
  size_t samples;
  int32_t piece;
  std::vector<int32_t> results;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class DefaultFilterPieces : public DefaultFilterRead, public ::testing::WithParamInterface<PiecesCase> {};

TEST_P(DefaultFilterPieces, ReadsFullPiecesThenTheRemainderThenZero) {
  const PiecesCase& c = GetParam();
  const OpenedInput in = openInput(write16("m.wav", c.samples, 1));
  ASSERT_NE(in.handle, nullptr);
  std::vector<int16_t> buffer(static_cast<size_t>(c.piece));
  std::vector<int16_t> all;
  for (int32_t expected : c.results) {
    const int32_t n = f.readFilterInput(in.handle, buffer.data(), c.piece);
    // Stops at the first wrong count, so only the expected number of samples is taken from the
    // buffer.
    ASSERT_EQ(n, expected);
    all.insert(all.end(), buffer.begin(), buffer.begin() + std::max(n, 0));
  }
  EXPECT_EQ(all, signal);
  f.closeFilterInput(in.handle);
}

// 10500 samples in pieces of 1000 give ten full reads, one of 500, and then 0 as often as the
// reader asks again. Reading up to the end is thus not an error. The second case asks for more
// than the whole file holds.
INSTANTIATE_TEST_SUITE_P(Counts, DefaultFilterPieces, ::testing::Values(
    PiecesCase {10500, 1000, {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 500, 0, 0}},
    PiecesCase {100, 1024, {100, 0}},
    PiecesCase {3, 1, {1, 1, 1, 0}}));

// 999 samples are 499 stereo frames and one left sample. If the other half of that frame were lost
// between reads, left and right would change places from there on.
TEST_F(DefaultFilterRead, OddCountsOnStereoKeepTheFramesInterleaved) {
  const OpenedInput in = openInput(write16("s.wav", 5000, 2));
  ASSERT_NE(in.handle, nullptr);
  EXPECT_EQ(readAllSamples(in.handle, 999), signal);
  f.closeFilterInput(in.handle);
}

TEST_F(DefaultFilterRead, SeekTakesByteOffsetsOfTheSampleData) {
  const OpenedInput in = openInput(write16("s.wav", 4000, 2));
  ASSERT_NE(in.handle, nullptr);
  int16_t frame[2];
  // Byte 4000 divided by four bytes per frame is frame 1000, whose left sample has index 2000 in
  // `signal`.
  EXPECT_EQ(f.seek(in.handle, 4000), 4000);
  ASSERT_EQ(f.readFilterInput(in.handle, frame, 2), 2);
  EXPECT_EQ(frame[0], signal[2000]);  // frame 1000, left
  EXPECT_EQ(frame[1], signal[2001]);

  EXPECT_EQ(f.rew(in.handle), 0);
  ASSERT_EQ(f.readFilterInput(in.handle, frame, 2), 2);
  EXPECT_EQ(frame[0], signal[0]);

  // At or past the length the next read fails without touching the file.
  for (uint32_t position : {in.length, in.length + 1, 0xFFFFFFFFu}) {
    f.seek(in.handle, position);
    EXPECT_EQ(f.readFilterInput(in.handle, frame, 2), -1) << position;
  }
  // The last whole frame starts four bytes before the end. Reading it also shows that the failed
  // reads above leave the handle usable.
  EXPECT_EQ(f.seek(in.handle, in.length - 4), static_cast<int32_t>(in.length - 4));
  EXPECT_EQ(f.readFilterInput(in.handle, frame, 2), 2);
  EXPECT_EQ(frame[1], signal.back());
  f.closeFilterInput(in.handle);
}

TEST_F(DefaultFilterRead, CloneStartsAtTheBeginningAndReadsOnItsOwn) {
  const std::string path = write16("s.wav", 3000, 2);
  const OpenedInput in = openInput(path);
  ASSERT_NE(in.handle, nullptr);
  std::vector<int16_t> first(1000);
  ASSERT_EQ(f.readFilterInput(in.handle, first.data(), 1000), 1000);
  // Moves the original away from the start, so that a clone which copied its position would be
  // noticed.
  f.seek(in.handle, 8000);

  void* copy = f.clone(in.handle, path.c_str());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<AUDIOFORMAT*>(copy)->dwAccum, 0u);
  EXPECT_EQ(readAllSamples(copy, 777), signal);
  int16_t frame[2];
  ASSERT_EQ(f.readFilterInput(in.handle, frame, 2), 2);
  // Byte 8000 is sample 4000. The original is still there although the clone has read the whole
  // file in between.
  EXPECT_EQ(frame[0], signal[4000]);
  f.closeFilterInput(copy);

  // Cloning onto a missing file still returns a handle, so a null check does not reveal the
  // failure. Reads, rewinds and seeks on it give -1, and it has to be closed like any other.
  void* broken = f.clone(in.handle, dir.path("missing.wav").c_str());
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(f.readFilterInput(broken, frame, 2), -1);
  EXPECT_EQ(f.rew(broken), -1);
  EXPECT_EQ(f.seek(broken, 0), -1);
  EXPECT_EQ(f.closeFilterInput(broken), 0);
  f.closeFilterInput(in.handle);
}

struct WideCase {
  const char* name;
  int format;
};

class DefaultFilterWide : public DefaultFilterRead, public ::testing::WithParamInterface<WideCase> {};

// Wider and compressed encodings arrive as 16-bit data, so they play.
TEST_P(DefaultFilterWide, WiderEncodingsReadAsSixteenBit) {
  const WideCase& c = GetParam();
  const std::string path = dir.path(c.name);
  ASSERT_TRUE(fixtures::writeSound(path, c.format, 2, 48000, fixtures::testSignal(2500, 2)));
  // The reference is read back from the file instead of taken from the generated signal, because
  // Vorbis and MP3 are lossy and do not return the samples they were given.
  const auto expected = fixtures::readWithSndfile(path);
  const OpenedInput in = openInput(path);
  ASSERT_NE(in.handle, nullptr);
  EXPECT_EQ(in.bitsPerSample, 16);
  EXPECT_EQ(in.length, expected.samples.size() * 2);
  EXPECT_EQ(readAllSamples(in.handle, 1000), expected.samples);
  f.closeFilterInput(in.handle);
}

INSTANTIATE_TEST_SUITE_P(Encodings, DefaultFilterWide, ::testing::Values(
    WideCase {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
    WideCase {"pcm32.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_32},
    WideCase {"pcm24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    WideCase {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    WideCase {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}),
    [](const auto& info) {
      // gtest allows only letters, digits and underscores in parameter names, so "pcm24.wav"
      // becomes "pcm24_wav".
      std::string name = info.param.name;
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

TEST_F(DefaultFilterRead, NativeDataIsOfferedButNoneIsDelivered) {
  const OpenedInput in = openInput(write16("s.wav", 10, 1));
  ASSERT_NE(in.handle, nullptr);
  NATIVEDATA nd;
  // The pattern makes any write to the structure visible. The first call succeeds with 0 yet fills
  // in nothing, and the next one ends the sequence with -1.
  std::memset(&nd, 0x5A, sizeof nd);
  const NATIVEDATA before = nd;
  EXPECT_EQ(f.getFirstNativeData(in.handle, &nd), 0);
  EXPECT_EQ(f.getNextNativeData(in.handle, &nd), -1);
  EXPECT_EQ(std::memcmp(&nd, &before, sizeof nd), 0);
  f.closeFilterInput(in.handle);
}

TEST_F(DefaultFilterRead, BadCountsAndNullHandlesHaveDefinedResults) {
  const OpenedInput in = openInput(write16("s.wav", 10, 1));
  ASSERT_NE(in.handle, nullptr);
  int16_t buffer[4];
  // Zero samples is a valid request that yields 0, while a negative count or a null buffer is an
  // error.
  EXPECT_EQ(f.readFilterInput(in.handle, buffer, 0), 0);
  EXPECT_EQ(f.readFilterInput(in.handle, buffer, -5), -1);
  EXPECT_EQ(f.readFilterInput(in.handle, nullptr, 4), -1);
  f.closeFilterInput(in.handle);

  NATIVEDATA nd {};
  EXPECT_EQ(f.readFilterInput(nullptr, buffer, 4), -1);
  EXPECT_EQ(f.rew(nullptr), -1);
  EXPECT_EQ(f.seek(nullptr, 0), -1);
  // Closing is the exception among the null handle calls: it returns 0, so cleanup code may close
  // a handle that was never opened.
  EXPECT_EQ(f.closeFilterInput(nullptr), 0);
  EXPECT_EQ(f.getFirstNativeData(nullptr, &nd), -1);
  EXPECT_EQ(f.getNextNativeData(nullptr, &nd), -1);
  EXPECT_EQ(f.writeFilterOutput(nullptr, "ab", 2), -1);
  EXPECT_EQ(f.clone(nullptr, "x.wav"), nullptr);
  EXPECT_STREQ(f.debug(nullptr), "");
  EXPECT_EQ(f.create(nullptr, dir.path("x.wav").c_str()), -1);
}

}  // namespace
