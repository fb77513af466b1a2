/*
 * Checks the mmio calls from format listing and identification through open, header, read, seek
 * and write to close, mostly against files that libsndfile has just written. Reading tests write a
 * signal, open it through the layer, drain the handle with a shared helper and compare the bytes
 * with the signal, with libsndfile's own decoding or with fixed values. Offsets and lengths count
 * presented bytes, which can differ from the stored size: 24-bit data is presented as 16-bit.
 * Files live in a temporary folder made by the test that uses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <sndfile.h>
#include <sys/stat.h>

#include "platform/mmio/Mmio.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/platform/os/debug_log_text.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::TempFolder;

// The first call gives the count that sizes the vector, and the second must fill exactly that many
// records. The checks are EXPECT because ASSERT needs a function that returns void.
std::vector<MMFORMATINFO> allFormats() {
  int32_t count = 0;
  EXPECT_EQ(mmioQueryFormatCount(nullptr, &count, 0, 0), MMIO_SUCCESS);
  std::vector<MMFORMATINFO> formats(static_cast<size_t>(count));
  int32_t read = 0;
  EXPECT_EQ(mmioGetFormats(nullptr, count, formats.data(), &read, 0, 0), MMIO_SUCCESS);
  EXPECT_EQ(read, count);
  return formats;
}

// Everything a read handle presents, read in pieces of `piece` bytes.
std::vector<char> readAll(HMMIO h, int32_t piece) {
  std::vector<char> all;
  std::vector<char> buffer(static_cast<size_t>(piece));
  // A failed read (-1) ends the loop just as the end of the data (0) does, so an error shows only
  // as a short result. Callers therefore compare the size or the whole content.
  for (int32_t n; (n = mmioRead(h, buffer.data(), piece)) > 0;) all.insert(all.end(), buffer.begin(), buffer.begin() + n);
  return all;
}

// The byte count reported back must be the full structure, so a partly filled header fails here
// and not in a later comparison.
MMAUDIOHEADER headerOf(HMMIO h) {
  MMAUDIOHEADER header {};
  int32_t bytes = 0;
  EXPECT_EQ(mmioGetHeader(h, &header, sizeof header, &bytes, 0, 0), MMIO_SUCCESS);
  EXPECT_EQ(bytes, static_cast<int32_t>(sizeof header));
  return header;
}

// The index counts samples, not bytes. Each byte goes through uint8_t because plain char may be
// signed: a low byte of 0x80 would otherwise widen to a negative number and overwrite the high
// byte. Bytes 0x34 0x12 give 0x1234.
int16_t le16(const std::vector<char>& bytes, size_t sample) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * sample]) |
                              (static_cast<uint8_t>(bytes[2 * sample + 1]) << 8));
}

TEST(MmioFormats, ListsTheLibraryFormatsAsAudioWithUsualExtensions) {
  const auto formats = allFormats();
  ASSERT_GT(formats.size(), 10u);
  std::vector<std::string> extensions;
  for (const auto& f : formats) {
    EXPECT_EQ(f.ulStructLen, 40u);
    EXPECT_EQ(f.ulMediaType, MMIO_MEDIATYPE_AUDIO);
    // The bound of 8 keeps the scan short even if no terminator is found.
    const std::string ext(f.szDefaultFormatExt, strnlen(f.szDefaultFormatExt, 8));
    EXPECT_FALSE(ext.empty());
    EXPECT_LE(ext.size(), 4u) << ext;
    extensions.push_back(ext);
    char name[255];
    int32_t length = 0;
    ASSERT_EQ(mmioGetFormatName(&f, name, sizeof name, &length, 0, 0), MMIO_SUCCESS);
    // The length leaves out the terminating zero, and the record and the name call must agree on
    // it.
    EXPECT_EQ(static_cast<uint32_t>(length), f.ulNameLength);
    EXPECT_EQ(std::strlen(name), static_cast<size_t>(length));
  }
  // The extensions users' files carry, each once.
  for (const char* wanted : {"wav", "aiff", "aif", "au", "snd", "flac", "mp3", "ogg"})
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), wanted), 1) << wanted;
  // Sorting puts equal extensions side by side, so one adjacent_find sees a repeat anywhere in the
  // list. The copy keeps the original order untouched.
  std::vector<std::string> sorted = extensions;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an extension twice";
  EXPECT_EQ(std::find(extensions.begin(), extensions.end(), "m1a"), extensions.end());
}

TEST(MmioFormats, GetFormatsFillsNoMoreThanAskedAndTemplatesMatchWithoutCase) {
  // There are four records but only three are asked for. The 0xAB fill makes a write past the
  // third visible, because the fourth's length must still read 0xABABABAB.
  std::vector<MMFORMATINFO> records(4);
  std::memset(records.data(), 0xAB, records.size() * sizeof(MMFORMATINFO));
  int32_t read = 0;
  ASSERT_EQ(mmioGetFormats(nullptr, 3, records.data(), &read, 0, 0), MMIO_SUCCESS);
  EXPECT_EQ(read, 3);
  EXPECT_EQ(records[3].ulStructLen, 0xABABABABu);

  // A zeroed record with just the extension set works as a filter. The upper-case text must still
  // find the one lower-case "flac" entry.
  MMFORMATINFO pattern {};
  std::strcpy(pattern.szDefaultFormatExt, "FLAC");
  int32_t count = 0;
  ASSERT_EQ(mmioQueryFormatCount(&pattern, &count, 0, 0), MMIO_SUCCESS);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(mmioGetFormats(&pattern, 5, records.data(), &read, 0, 0), MMIO_SUCCESS);
  ASSERT_EQ(read, 1);
  EXPECT_EQ(records[0].ulFormatId, static_cast<uint32_t>(SF_FORMAT_FLAC));

  // Five bytes hold "FLAC" and its terminator exactly, so a name that just fits must come back
  // whole, with length 4.
  char small[5];
  int32_t length = 0;
  ASSERT_EQ(mmioGetFormatName(&records[0], small, sizeof small, &length, 0, 0), MMIO_SUCCESS);
  EXPECT_STREQ(small, "FLAC");
  EXPECT_EQ(length, 4);
}

// The file is written with major format and encoding together, but identification reports the
// major format alone: FLAC with 16-bit PCM is expected back as plain SF_FORMAT_FLAC.
struct IdentifyCase {
  const char* fileName;
  int writtenAs;       // 0: a text file
  uint32_t expected;   // major format, 0: not audio
};

class MmioIdentify : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(MmioIdentify, LooksAtTheContentNotTheName) {
  const IdentifyCase& c = GetParam();
  TempFolder dir;
  const std::string path = dir.path(c.fileName);
  if (c.writtenAs)
    ASSERT_TRUE(fixtures::writeSound(path, c.writtenAs, 1, 8000, fixtures::testSignal(800, 1)));
  else
    ASSERT_TRUE(fixtures::writeBytes(path, {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o', '\n'}));

  MMIOINFO info {};
  MMFORMATINFO format {};
  uint32_t storage = 0;
  const uint32_t rc = mmioIdentifyFile(path.c_str(), &info, &format, &storage, 0, 0);
  if (c.expected == 0) {
    EXPECT_NE(rc, MMIO_SUCCESS);
    // The record was zeroed before the call, so 0 here shows that a refused file yields no media
    // type. The error code arrives through the info structure, and open must refuse the same file.
    EXPECT_EQ(format.ulMediaType, 0u);
    EXPECT_EQ(info.ulErrorRet, MMIOERR_UNKNOWN_FILE_TYPE);
    EXPECT_EQ(mmioOpen(path.c_str(), nullptr, MMIO_READ), 0u);
  } else {
    ASSERT_EQ(rc, MMIO_SUCCESS);
    EXPECT_EQ(format.ulFormatId, c.expected);
    EXPECT_EQ(format.ulMediaType, MMIO_MEDIATYPE_AUDIO);
    EXPECT_EQ(storage, MMIO_STORAGE_FILE);
  }
}

// The first four names contradict, lack or hide the real format, so a lookup by extension would
// fail them. The text files carry audio names and must still be refused, even under ".raw", where
// no header could be expected.
INSTANTIATE_TEST_SUITE_P(Files, MmioIdentify, ::testing::Values(
    IdentifyCase {"flac_named.wav", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, SF_FORMAT_FLAC},
    IdentifyCase {"wav_named.flac", SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAV},
    IdentifyCase {"aiff_without_extension", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, SF_FORMAT_AIFF},
    IdentifyCase {"mpeg_named.dat", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_MPEG},
    // Formats listed under no extension of their own still identify.
    IdentifyCase {"wavex.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, SF_FORMAT_WAVEX},
    IdentifyCase {"mat5.mat", SF_FORMAT_MAT5 | SF_FORMAT_PCM_16, SF_FORMAT_MAT5},
    IdentifyCase {"text.wav", 0, 0},
    IdentifyCase {"text.au", 0, 0},
    IdentifyCase {"text.raw", 0, 0}));

// This plain test can share its suite name with the parameterised fixture because the instantiated
// cases run under "Files/MmioIdentify".
TEST(MmioIdentify, MpegFilesShowTheMp3Extension) {
  TempFolder dir;
  const std::string path = dir.path("a.mp3");
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100,
                                   fixtures::testSignal(4410, 1)));
  MMFORMATINFO format {};
  ASSERT_EQ(mmioIdentifyFile(path.c_str(), nullptr, &format, nullptr, 0, 0), MMIO_SUCCESS);
  EXPECT_STREQ(format.szDefaultFormatExt, "mp3");
}

// In the table, 8-bit PCM is presented with 8 bits and the other encodings with 16, whether they
// store 16, 24 or 32 bits, u-law or a lossless compressed stream.
struct PresentCase {
  const char* name;
  int format;
  int channels;
  uint16_t presentedBits;
};

class MmioPresent : public ::testing::TestWithParam<PresentCase> {};

// The presented samples are what libsndfile decodes, in the presented form.
TEST_P(MmioPresent, DeliversStoredPcmInThePresentedForm) {
  const PresentCase& c = GetParam();
  TempFolder dir;
  // The table's formats all get the same ".snd" ending, so these cases too depend on the content
  // being examined.
  const std::string path = dir.path(std::string(c.name) + ".snd");
  // With 3001 frames the data does not divide evenly into the 4096-byte reads below. For three
  // channels a frame takes 6 bytes, and 4096 leaves a remainder of 4, so reads also end inside a
  // frame.
  const size_t frames = 3001;
  ASSERT_TRUE(fixtures::writeSound(path, c.format, c.channels, 22050, fixtures::testSignal(frames, c.channels)));
  const auto expected = fixtures::readWithSndfile(path);
  ASSERT_TRUE(expected.ok);

  const HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  ASSERT_NE(h, 0u);
  const MMAUDIOHEADER header = headerOf(h);
  EXPECT_EQ(header.ulSamplesPerSec, 22050u);
  EXPECT_EQ(header.usChannels, c.channels);
  EXPECT_EQ(header.usBitsPerSample, c.presentedBits);
  const size_t bytesPerSample = c.presentedBits / 8;
  // Lengths are in presented bytes. For "wav_16" that is 3001 frames * 2 channels * 2 bytes =
  // 12004, with a block of 4 bytes.
  EXPECT_EQ(header.ulAudioLengthInBytes, expected.frames * c.channels * bytesPerSample);
  EXPECT_EQ(header.usBlockAlign, c.channels * bytesPerSample);

  const auto bytes = readAll(h, 4096);
  ASSERT_EQ(bytes.size(), expected.samples.size() * bytesPerSample);
  for (size_t i = 0; i < expected.samples.size(); ++i) {
    // Presented 8-bit samples are unsigned with silence at 128, even when the file stores signed
    // ones. Taking off 128 and multiplying by 256 puts them on the 16-bit scale of the reference:
    // byte 0 becomes -32768, byte 200 becomes 72 * 256 = 18432 and byte 255 becomes 32512.
    const int presented = bytesPerSample == 1 ? (static_cast<uint8_t>(bytes[i]) - 128) * 256 : le16(bytes, i);
    ASSERT_EQ(presented, expected.samples[i]) << "sample " << i;
  }
  EXPECT_EQ(mmioClose(h, 0), MMIO_SUCCESS);
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Encodings, MmioPresent, ::testing::Values(
    PresentCase {"wav_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 8},
    PresentCase {"aiff_s8", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 8},
    PresentCase {"wav_16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 16},
    PresentCase {"aiff_24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, 16},
    PresentCase {"wav_32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 16},
    PresentCase {"au_ulaw", SF_FORMAT_AU | SF_FORMAT_ULAW, 1, 16},
    PresentCase {"flac_16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 16},
    PresentCase {"flac_24", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 3, 16},
    PresentCase {"caf_alac", SF_FORMAT_CAF | SF_FORMAT_ALAC_16, 2, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MmioPresent, FloatDataIsScaledToFullRangeAndClipped) {
  TempFolder dir;
  const std::string path = dir.path("float.wav");
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, NAN};
  for (int format : {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE}) {
    ASSERT_TRUE(fixtures::writeSoundFloat(path, SF_FORMAT_WAV | format, 1, 8000, samples));
    const HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_READ);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(headerOf(h).usBitsPerSample, 16);
    const auto bytes = readAll(h, 100);
    ASSERT_EQ(bytes.size(), samples.size() * 2);
    // Full scale is 32768, so 0.5 gives 16384 and -1.0 gives -32768. A sample of 1.0 would land on
    // 32768, one above the largest int16_t, and is held at 32767. Values beyond full scale stop at
    // the same two ends instead of wrapping round, and NaN becomes silence.
    const int expected[] = {0, 16384, -16384, 32767, -32768, 32767, -32768, 0};
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(le16(bytes, i), expected[i]) << i;
    mmioClose(h, 0);
  }
}

TEST(MmioRead, PiecesOfAnySizeGiveTheSameBytesAsOneRead) {
  TempFolder dir;
  const std::string path = dir.path("s.wav");
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3, 8000, fixtures::testSignal(1000, 3)));
  const HMMIO whole = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  // The buffer of 1 MiB is far larger than the 6000 bytes presented, so a single read can deliver
  // the reference that the smaller pieces are compared with.
  const auto expected = readAll(whole, 1 << 20);
  ASSERT_EQ(expected.size(), 1000u * 3 * 2);
  // A frame here is 3 channels * 2 bytes = 6 bytes. Pieces of 1, 5, 7 and 4095 end inside a sample
  // or frame, so the rest must be kept for the next read; 6 is the case that fits exactly.
  for (int32_t piece : {1, 5, 7, 6, 4095}) {
    // The previous pass left the handle at the end of the data, where a read returns 0, so each
    // pass has to go back first.
    ASSERT_EQ(mmioSeek(whole, 0, MMIO_SEEK_SET), 0);
    EXPECT_EQ(readAll(whole, piece), expected) << "pieces of " << piece;
  }
  // A length of zero is a valid request that touches no buffer, while a negative length is an
  // error. Both are tried with a null pointer.
  EXPECT_EQ(mmioRead(whole, nullptr, 0), 0);
  EXPECT_EQ(mmioRead(whole, nullptr, -1), -1);
  mmioClose(whole, 0);
}

TEST(MmioSeek, LandsOnTheFrameHoldingTheOffset) {
  TempFolder dir;
  const std::string path = dir.path("s.wav");
  const auto signal = fixtures::testSignal(2000, 2);
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, signal));
  const HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  ASSERT_NE(h, 0u);
  struct Case { int64_t offset; int32_t origin; int64_t landed; };
  // The file has 2000 frames of 4 bytes, 8000 in all. Offsets round down to a frame start, so 4003
  // lands on 4000, and a target past the end stops at 8000. A negative target and an unknown
  // origin return -1.
  const Case cases[] = {
      {4000, MMIO_SEEK_SET, 4000}, {4003, MMIO_SEEK_SET, 4000}, {0, MMIO_SEEK_SET, 0},
      {8000, MMIO_SEEK_SET, 8000}, {99999, MMIO_SEEK_SET, 8000}, {-4, MMIO_SEEK_END, 7996},
      {-1, MMIO_SEEK_SET, -1},     {1, 7, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mmioSeek(h, c.offset, c.origin), c.landed) << c.offset << " from " << c.origin;
  }
  // Byte 4000 is the start of frame 1000, which holds samples 2000 and 2001 of the interleaved
  // signal. Reading it proves that the data position moved and not just the number returned.
  ASSERT_EQ(mmioSeek(h, 4000, MMIO_SEEK_SET), 4000);
  char frame[4];
  ASSERT_EQ(mmioRead(h, frame, 4), 4);
  const std::vector<char> bytes(frame, frame + 4);
  EXPECT_EQ(le16(bytes, 0), signal[2000]);
  EXPECT_EQ(le16(bytes, 1), signal[2001]);
  // The 4-byte read moved the position to 4004, so 8 more gives 4012.
  EXPECT_EQ(mmioSeek(h, 8, MMIO_SEEK_CUR), 4012);
  ASSERT_EQ(mmioSeek(h, 0, MMIO_SEEK_END), 8000);
  EXPECT_EQ(mmioRead(h, frame, 4), 0);
  mmioClose(h, 0);
}

// Every frame a fresh decoder delivers from the start to its end, whatever
// the header claims: the reference for the length a file really has.
std::vector<int16_t> decodeToEnd(const std::string& path) {
  SF_INFO info {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  std::vector<int16_t> samples;
  if (!file) return samples;
  // Clipping makes out-of-range decoded values stop at the 16-bit limits. Without it they could
  // wrap, and the sample comparison with the layer would be against the wrong values.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  std::vector<int16_t> buffer(4096 * static_cast<size_t>(info.channels));
  // The read counts frames, not samples, so the buffer size and the number of values kept are both
  // multiplied by the channel count. A file that cannot be opened gives the same empty result as
  // one without frames.
  for (sf_count_t got; (got = sf_readf_short(file, buffer.data(), 4096)) > 0;)
    samples.insert(samples.end(), buffer.begin(), buffer.begin() + got * info.channels);
  sf_close(file);
  return samples;
}

// A compressed file's frame count comes from its header or an estimate;
// the length presented is what really reads, so no view shows a phantom end.
TEST(MmioLength, TheHeaderGivesTheLengthThatReallyReads) {
  TempFolder dir;
  const size_t frames = 88200;
  const auto signal = fixtures::testSignal(frames, 1);
  const std::string flac = dir.path("whole.flac");
  ASSERT_TRUE(fixtures::writeSound(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, signal));
  const std::vector<uint8_t> flacBytes = fixtures::readBytes(flac);
  // A FLAC file starts with a 4-byte marker, a 4-byte block header and 34 bytes of STREAMINFO, 42
  // in all. The check keeps the byte edits and the cut below inside the vector.
  ASSERT_GT(flacBytes.size(), 42u);
  ASSERT_EQ(std::string(flacBytes.begin(), flacBytes.begin() + 4), "fLaC");

  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    int64_t expectedBytes;  // -1: what a decoder reads to the end
  };
  std::vector<Case> cases;
  cases.push_back({"whole.flac", flacBytes, static_cast<int64_t>(frames * 2)});
  {
    // STREAMINFO's 36-bit total sample count ends at byte 26 of the file.
    std::vector<uint8_t> bytes = flacBytes;
    // The count starts in the low four bits of byte 21. The OR leaves the high four bits alone,
    // since they belong to the sample size. With the next four bytes set, the header claims 2^36 -
    // 1 frames, yet the expected length stays 176400 bytes.
    bytes[21] |= 0x0F;
    for (size_t i = 22; i < 26; ++i) bytes[i] = 0xFF;
    cases.push_back({"claims_2^36_frames.flac", bytes, static_cast<int64_t>(frames * 2)});
  }
  // What remains is metadata with no audio frame, so the file must still open and present a length
  // of 0.
  cases.push_back({"cut_to_42_bytes.flac", std::vector<uint8_t>(flacBytes.begin(), flacBytes.begin() + 42), 0});
  const std::string mp3 = dir.path("made.mp3");
  // If the MP3 cannot be written, its two cases are left out and the others still run. Lossy
  // coding need not give back exactly 88200 frames, so the reference decoder sets the length.
  if (fixtures::writeSound(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, signal)) {
    const std::vector<uint8_t> bytes = fixtures::readBytes(mp3);
    cases.push_back({"whole.mp3", bytes, -1});
    // Its header still counts every frame of the whole stream.
    cases.push_back({"half.mp3", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), -1});
  }
  cases.push_back(
      {"half.flac", std::vector<uint8_t>(flacBytes.begin(), flacBytes.begin() + flacBytes.size() / 2), -1});
  const std::string ogg = dir.path("made.ogg");
  if (fixtures::writeSound(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, signal))
    cases.push_back({"whole.ogg", fixtures::readBytes(ogg), -1});
  const std::string wav = dir.path("made.wav");
  ASSERT_TRUE(fixtures::writeSound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, signal));
  cases.push_back({"whole.wav", fixtures::readBytes(wav), static_cast<int64_t>(frames * 2)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The prefix keeps this copy apart from the source files written above, one of which is also
    // called "whole.flac".
    const std::string path = dir.path("case_" + c.name);
    ASSERT_TRUE(fixtures::writeBytes(path, c.bytes));
    const std::vector<int16_t> decoded = decodeToEnd(path);
    const int64_t expected = c.expectedBytes >= 0 ? c.expectedBytes : static_cast<int64_t>(decoded.size() * 2);
    // This tests the reference only where a fixed length was given. For the -1 cases the expected
    // value was just taken from it.
    EXPECT_EQ(static_cast<int64_t>(decoded.size() * 2), expected) << "the reference decoder disagrees";
    const HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_READ);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(static_cast<int64_t>(headerOf(h).ulAudioLengthInBytes), expected);
    // The probe for the end leaves the handle at the start of the data.
    const std::vector<char> read = readAll(h, 10000);
    ASSERT_EQ(static_cast<int64_t>(read.size()), expected);
    for (size_t i = 0; i < decoded.size(); ++i) ASSERT_EQ(le16(read, i), decoded[i]) << "sample " << i;
    // The end reached by seeking must be the same as the length in the header and the bytes read.
    EXPECT_EQ(mmioSeek(h, 0, MMIO_SEEK_END), expected);
    mmioClose(h, 0);
  }
}

TEST(MmioWrite, RawFilesTakeBytesAndSeeks) {
  TempFolder dir;
  const std::string path = dir.path("out.raw");
  MMIOINFO info {};
  const HMMIO h = mmioOpen(path.c_str(), &info, MMIO_CREATE | MMIO_WRITE);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(info.ulFlags, MMIO_CREATE | MMIO_WRITE);
  EXPECT_EQ(mmioWrite(h, "abcdef", 6), 6);
  // Going back to 2 and writing two bytes replaces "cd" and leaves the position at 4. The seek to
  // the end then still gives 6, so overwriting neither cut nor lengthened the file.
  EXPECT_EQ(mmioSeek(h, 2, MMIO_SEEK_SET), 2);
  EXPECT_EQ(mmioWrite(h, "XY", 2), 2);
  EXPECT_EQ(mmioSeek(h, 0, MMIO_SEEK_END), 6);
  char buffer[4];
  // A handle opened for writing refuses reads and has no audio header to give.
  EXPECT_EQ(mmioRead(h, buffer, 4), -1);
  MMAUDIOHEADER header;
  EXPECT_NE(mmioGetHeader(h, &header, sizeof header, nullptr, 0, 0), MMIO_SUCCESS);
  EXPECT_EQ(mmioClose(h, 0), MMIO_SUCCESS);
  const auto bytes = fixtures::readBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abXYef");

  // Creating again empties the file.
  const HMMIO again = mmioOpen(path.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
  mmioClose(again, 0);
  EXPECT_TRUE(fixtures::readBytes(path).empty());

  // The two failures carry different codes: a missing folder means the file cannot be opened,
  // while asking to read and write together is a bad parameter.
  EXPECT_EQ(mmioOpen(dir.path("missing/out.raw").c_str(), &info, MMIO_CREATE | MMIO_WRITE), 0u);
  EXPECT_EQ(info.ulErrorRet, MMIOERR_CANNOT_OPEN);
  EXPECT_EQ(mmioOpen(path.c_str(), &info, MMIO_READ | MMIO_WRITE), 0u);
  EXPECT_EQ(info.ulErrorRet, MMIOERR_INVALID_PARAMETER);
}

TEST(MmioHandles, UnknownAndClosedHandlesFailCleanly) {
  TempFolder dir;
  const std::string path = dir.path("s.wav");
  ASSERT_TRUE(fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, fixtures::testSignal(10, 1)));
  const HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(mmioClose(h, 0), MMIO_SUCCESS);
  char buffer[4];
  MMAUDIOHEADER header;
  // The three values are the one a failed open returns, a handle that was valid until its close,
  // and a number this test was never given. The closed one also covers a second close, which must
  // return an error.
  for (HMMIO bad : {HMMIO {0}, h, HMMIO {123456}}) {
    EXPECT_EQ(mmioRead(bad, buffer, 4), -1);
    EXPECT_EQ(mmioWrite(bad, buffer, 4), -1);
    EXPECT_EQ(mmioSeek(bad, 0, MMIO_SEEK_SET), -1);
    EXPECT_EQ(mmioGetHeader(bad, &header, sizeof header, nullptr, 0, 0), MMIOERR_INVALID_HANDLE);
    EXPECT_EQ(mmioClose(bad, 0), MMIOERR_INVALID_HANDLE);
  }
  EXPECT_EQ(mmioOpen(nullptr, nullptr, MMIO_READ), 0u);
  EXPECT_EQ(mmioOpen(dir.path("missing.wav").c_str(), nullptr, MMIO_READ), 0u);
  // A folder or a FIFO is no audio file, and opening one must not block.
  EXPECT_EQ(mmioOpen(dir.path().c_str(), nullptr, MMIO_READ), 0u);
  // Nothing opens the FIFO for writing, so an ordinary blocking open for reading would wait here
  // and hang the test.
  const std::string fifo = dir.path("fifo.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(mmioOpen(fifo.c_str(), nullptr, MMIO_READ), 0u);
  MMFORMATINFO format {};
  EXPECT_NE(mmioIdentifyFile(fifo.c_str(), nullptr, &format, nullptr, 0, 0), MMIO_SUCCESS);
}

// A file that libsndfile refuses fails with the layer's code, and the
// library's own reason goes to the debug log.
TEST(MmioOpen, ANonAudioFileLeavesTheLibraryReasonInTheDebugLog) {
  testsupport::ScratchFolder folder;
  const std::string name = folder.write("notes.wav", "plain text, not a sound file\n");
  MMIOINFO info{};
  EXPECT_EQ(mmioOpen(name.c_str(), &info, MMIO_READ), HMMIO{});
  EXPECT_NE(info.ulErrorRet, 0u);

  SF_INFO sfInfo{};
  // Opening the same file directly makes the library produce its reason again. With a null handle,
  // sf_strerror reports the last failed open, so it must be called before another open. Comparing
  // with that text avoids fixing the library's wording in the test.
  EXPECT_EQ(sf_open(name.c_str(), SFM_READ, &sfInfo), nullptr);
  const std::string reason = sf_strerror(nullptr);
  EXPECT_NE(debugLogText().find("  libsndfile cannot read " + name + ": " + reason + "\n"), std::string::npos)
      << debugLogText();
}

}  // namespace
