/*
 * Drives AudioFile against small filter modules and checks each operation from both sides: by what
 * AudioFile returns, and by what the filter itself counted, its live handles and its last seek
 * offset. The sound files are one-line text headers, so a test picks format, length and failure by
 * what it writes. A test normally opens a file, clones the main handle into places, reads or seeks
 * through those, and closes. Changing the module, skipping the close or leaving out entry points
 * are then tried as departures from that order.
 */
#include "engine/AudioFile.h"
#include "platform/os/ErrorCodes.h"
#include "tests/engine/test_filter_module.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// Files named relative to a scratch folder, read through the test filter,
// whose samples have the values 0, 1, 2, ... of their index.
class AudioFileTest : public ::testing::Test {
 protected:
  // Writes a header and no sample data, so even a length of 4294967295 costs only a few bytes on
  // disk. A rate of 22050 with 16 bits, 2 channels and length 176400 gives "TFIL 22050 16 2 4096
  // 176400"; the 4096 comes back as chunkSize.
  std::string fixture(const std::string& name, long rate, int bits, int channels, unsigned long length,
                      const std::string& options = "") {
    return folder.write(name, "TFIL " + std::to_string(rate) + " " + std::to_string(bits) + " " +
                                  std::to_string(channels) + " 4096 " + std::to_string(length) + " " +
                                  options + "\n");
  }

  // The order of these three members matters: they are destroyed in reverse, so the file goes
  // while its module is still held, and the module before the folder it was set up with.
  testsupport::ScratchFolder folder;
  TestFilter filter{folder, ENGINE_TF_WAVSND, "wavsnd.fil"};
  AudioFile file{filter.handle};
};

struct CountCase {
  int bits;
  int channels;
  unsigned long length;
  // Counts the samples of all channels together: 176400 bytes at 16 bits are 88200, also with two
  // channels. A width of 0 bits must give 0 and not a division by zero.
  unsigned long sampleCount;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.length << "_bytes_" << c.bits << "_bits"; }

class SampleCountTest : public AudioFileTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SampleCountTest, OpenTakesTheFormatAndCountsInSinglePrecision) {
  const CountCase& c = GetParam();
  fixture("a.wav", 22050, c.bits, c.channels, c.length);
  ASSERT_EQ(file.open("a.wav"), 0);
  EXPECT_EQ(file.sampleRate(), 22050);
  EXPECT_EQ(file.bitsPerSample(), c.bits);
  EXPECT_EQ(file.channels(), c.channels);
  EXPECT_EQ(file.chunkSize(), 4096);
  EXPECT_EQ(file.length(), c.length);
  EXPECT_EQ(file.sampleCount(), c.sampleCount);
  // The size on disk is that of the header line, not the length the header declares.
  EXPECT_EQ(file.fileSize(), static_cast<long>(std::filesystem::file_size(folder / "a.wav")));
}

// Above 16 MiB the length keeps only its 24 leading bits and the float
// product may round up: the counts below differ from length × 8 / bits.
INSTANTIATE_TEST_SUITE_P(Lengths, SampleCountTest,
                         ::testing::Values(CountCase{16, 2, 176400, 88200}, CountCase{8, 1, 176400, 176400},
                                           CountCase{24, 2, 3000, 1000}, CountCase{16, 2, 67108863, 33554430},
                                           CountCase{24, 1, 16777214, 5592405},
                                           CountCase{16, 2, 4294967295ul, 2147483520},
                                           CountCase{8, 2, 4294967295ul, 4294967040ul},
                                           CountCase{4, 1, 1000, 2000}, CountCase{0, 2, 1000, 0}));

struct ExtensionCase {
  const char* name;
  const char* ext;
  const char* format;  // the record's name when the filter knows the extension, else empty
};

void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }

class ExtensionTest : public AudioFileTest, public ::testing::WithParamInterface<ExtensionCase> {};

// The extension is lowercased and cut to four characters, so "a.aiffc" asks for "aiff". A name
// without a dot is used from its start: "sndfile" gives "sndf", and "wav" even finds a format.
TEST_P(ExtensionTest, TheSingleFormatQueryUsesUpToFourCharactersAfterTheLastDot) {
  const ExtensionCase& c = GetParam();
  fixture(c.name, 44100, 16, 2, 100);
  ASSERT_EQ(file.open(c.name), 0);
  const AUDIOINFO info = file.audioInfo();
  EXPECT_STREQ(info.szExt, c.ext);
  EXPECT_STREQ(info.szName, c.format);
}

INSTANTIATE_TEST_SUITE_P(Names, ExtensionTest,
                         ::testing::Values(ExtensionCase{"a.wav", "wav", "Test wav"},
                                           ExtensionCase{"a.b.SND", "snd", "Test snd"},
                                           ExtensionCase{"a.aiffc", "aiff", ""}, ExtensionCase{"a.", "", ""},
                                           ExtensionCase{"sndfile", "sndf", ""}, ExtensionCase{"wav", "wav", "Test wav"}));

TEST_F(AudioFileTest, AnUnknownExtensionKeepsTheRecordOfTheLastOpenButItsExtension) {
  fixture("a.wav", 44100, 16, 2, 100);
  fixture("b.xyz", 44100, 16, 2, 100);
  ASSERT_EQ(file.open("a.wav"), 0);
  ASSERT_EQ(file.close(), 0);
  ASSERT_EQ(file.open("b.xyz"), 0);
  // The filter knows no xyz, so the name stays from the first open while the extension is new: the
  // two fields describe different files.
  EXPECT_STREQ(file.audioInfo().szName, "Test wav");
  EXPECT_STREQ(file.audioInfo().szExt, "xyz");
}

TEST_F(AudioFileTest, AFileTheFilterCannotOpenOrDescribeLeavesNoFormatToDivideBy) {
  // A good open comes first so that the object holds a real format; otherwise the zeros expected
  // below would prove nothing about clearing it.
  fixture("good.wav", 44100, 16, 2, 176400);
  ASSERT_EQ(file.open("good.wav"), 0);
  ASSERT_EQ(file.close(), 0);
  for (const std::string options : {"refuse", "untouched"}) {
    SCOPED_TRACE(options);
    fixture("bad.wav", 22050, 8, 1, 1000, options);
    // With "untouched" the open succeeds yet the format stays zero, so a result of 0 alone does
    // not promise a usable format.
    const int expected = options == "refuse" ? -1 : 0;
    EXPECT_EQ(file.open("bad.wav"), expected);
    EXPECT_EQ(file.channels(), 0);
    EXPECT_EQ(file.bitsPerSample(), 0);
    EXPECT_EQ(file.sampleRate(), 0);
    EXPECT_EQ(file.length(), 0u);
    EXPECT_EQ(file.sampleCount(), 0u);
    // Even a refused open leaves a main handle behind, so a close is still due and succeeds.
    EXPECT_TRUE(file.hasMainHandle());
    ASSERT_EQ(file.close(), 0);
    EXPECT_FALSE(file.hasMainHandle());
  }
  // A refused open leaves an empty handle: its clones read nothing.
  fixture("bad.wav", 22050, 8, 1, 1000, "refuse");
  ASSERT_EQ(file.open("bad.wav"), -1);
  HandlePlace place = file.clone();
  ASSERT_NE(place, nullptr);
  short sample;
  EXPECT_EQ(file.read(place, &sample, 1), -1);
  EXPECT_EQ(file.seek(place, 10), -1);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(filter.liveHandles(), 0);
  // A missing file: size 0, -1.
  EXPECT_EQ(file.open("missing.wav"), -1);
  EXPECT_EQ(file.fileSize(), 0);
}

struct SeekCase {
  int bits;
  unsigned long position;
  // The position times the bytes per sample: sample 1000 at 24 bits lies at 1000 × 3 = 3000.
  int byteOffset;
};

class SeekTest : public AudioFileTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, SeekHandsTheFilterTheByteOffsetOfTheSample) {
  const SeekCase& c = GetParam();
  fixture("a.wav", 44100, c.bits, 1, 100000);
  ASSERT_EQ(file.open("a.wav"), 0);
  HandlePlace place = file.clone();
  EXPECT_EQ(file.seek(place, c.position), c.byteOffset);
  EXPECT_EQ(filter.lastSeek(), c.byteOffset);
  // Starts at a value no case expects; with 0, a read that stored nothing would pass for position
  // 0.
  short sample = -1;
  ASSERT_EQ(file.read(place, &sample, 1), 1);
  EXPECT_EQ(sample, static_cast<short>(c.position));
}

INSTANTIATE_TEST_SUITE_P(Widths, SeekTest,
                         ::testing::Values(SeekCase{16, 1000, 2000}, SeekCase{8, 1000, 1000},
                                           SeekCase{24, 1000, 3000}, SeekCase{16, 0, 0}),
                         [](const auto& info) {
                           return std::to_string(info.param.bits) + "_bits_" + std::to_string(info.param.position);
                         });

TEST_F(AudioFileTest, ClonesReadIndependentlyAndCloseEndsEveryHandle) {
  fixture("a.wav", 44100, 16, 2, 2000);
  ASSERT_EQ(file.open("a.wav"), 0);
  HandlePlace first = file.clone();
  HandlePlace second = file.clone();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(file.cloneCount(), 2u);
  // The main handle and the two clones.
  EXPECT_EQ(filter.liveHandles(), 3);

  std::vector<short> buffer(1024);
  EXPECT_EQ(file.read(first, buffer.data(), 600), 600);
  // Reads into the same buffer on purpose: a 0 in front afterwards shows that the second clone
  // began at its own start and not at 600, where the first one stands.
  EXPECT_EQ(file.read(second, buffer.data(), 10), 10);
  EXPECT_EQ(buffer[0], 0);
  // 2000 bytes at 16 bits are 1000 samples, so after 600 only 400 are left. A short count marks
  // the end, and the next read gives 0, not an error.
  EXPECT_EQ(file.read(first, buffer.data(), 1024), 400);
  EXPECT_EQ(buffer[0], 600);
  EXPECT_EQ(file.read(first, buffer.data(), 1024), 0);
  EXPECT_EQ(file.rewind(first), 0);
  EXPECT_EQ(file.read(first, buffer.data(), 1), 1);
  EXPECT_EQ(buffer[0], 0);

  file.closeClone(second);
  EXPECT_EQ(file.cloneCount(), 1u);
  EXPECT_EQ(filter.liveHandles(), 2);
  // A place the file never handed out is left alone.
  HandlePlace foreign = new void*(nullptr);
  file.closeClone(foreign);
  file.closeClone(nullptr);
  EXPECT_EQ(file.cloneCount(), 1u);
  EXPECT_EQ(filter.liveHandles(), 2);
  // The file did not take this place over, so the test still owns it.
  delete foreign;

  // The first clone is still open here; close ends it together with the main handle, taking the
  // live count from 2 to 0.
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(file.cloneCount(), 0u);
  EXPECT_FALSE(file.hasMainHandle());
  EXPECT_EQ(filter.liveHandles(), 0);
  // Closing keeps the format and the name.
  EXPECT_EQ(file.channels(), 2);
  EXPECT_EQ(file.fileName(), "a.wav");
}

TEST_F(AudioFileTest, OperationsWithoutAPlaceOrModuleFail) {
  AudioFile empty;
  EXPECT_EQ(empty.close(), -1);
  EXPECT_EQ(empty.module(), nullptr);
  EXPECT_EQ(empty.sampleCount(), 0u);
  EXPECT_EQ(empty.clone(), nullptr);
  EXPECT_EQ(empty.lastError(), static_cast<unsigned long>(os::ErrorInvalidHandle));
  EXPECT_EQ(empty.open("a.wav"), -1);

  fixture("a.wav", 44100, 16, 2, 2000);
  // The file is open, so the missing place is the only reason left for the calls below to fail.
  ASSERT_EQ(file.open("a.wav"), 0);
  short sample;
  EXPECT_EQ(file.read(nullptr, &sample, 1), -1);
  EXPECT_EQ(file.rewind(nullptr), -1);
  EXPECT_EQ(file.seek(nullptr, 0), -1);
}

TEST_F(AudioFileTest, AModuleChangeNeverUsesTheOldModulesEntryPoints) {
  // The same kind of filter under another file name, with counters of its own. It goes at the end
  // of the test body, before the fixture's file does, so its handles must be closed within the
  // test.
  TestFilter other(folder, ENGINE_TF_WAVSND, "other.fil");
  fixture("a.wav", 44100, 16, 1, 100000);
  ASSERT_EQ(file.open("a.wav"), 0);
  HandlePlace place = file.clone();
  // Makes the file look up the first module's seek before the change; an entry point kept too long
  // would show as a new value in filter.lastSeek().
  file.seek(place, 1000);
  ASSERT_EQ(filter.lastSeek(), 2000);
  ASSERT_EQ(file.close(), 0);

  file.setModule(other.handle);
  ASSERT_EQ(file.open("a.wav"), 0);
  place = file.clone();
  file.seek(place, 300);
  file.rewind(place);
  // Sample 300 at 16 bits is byte 600; the first module's value stays at 2000, so it received no
  // further seek.
  EXPECT_EQ(other.lastSeek(), 600);
  EXPECT_EQ(filter.lastSeek(), 2000);
  EXPECT_EQ(other.liveHandles(), 2);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(other.liveHandles(), 0);
  EXPECT_EQ(filter.liveHandles(), 0);

  // A module without seek, rew or clone: the lookup's code, never the old ones.
  TestFilter minimal(folder, ENGINE_TF_VOC, "minimal.fil");
  folder.write("b.voc", "VOCF 8000 8 1 1024 1000\n");
  file.setModule(minimal.handle);
  ASSERT_EQ(file.open("b.voc"), 0);
  EXPECT_EQ(file.clone(), nullptr);
  EXPECT_EQ(file.lastError(), static_cast<unsigned long>(os::ErrorProcNotFound));
  EXPECT_EQ(file.createForWrite(), -1);
  // write returns the error code itself, where createForWrite returns -1 and clone a null place.
  EXPECT_EQ(file.write("ab", 2), os::ErrorProcNotFound);
  EXPECT_EQ(file.debugText(nullptr), "Cannot debug this filter\n");
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(other.lastSeek(), 600);
}

// The use is setModule, close, open; a caller that skips the close must
// not lose handles, nor hand them to another module.
TEST_F(AudioFileTest, HandlesLeftOpenAreClosedByTheirOwnModule) {
  TestFilter other(folder, ENGINE_TF_WAVSND, "other.fil");
  fixture("a.wav", 44100, 16, 1, 1000);
  ASSERT_EQ(file.open("a.wav"), 0);
  ASSERT_EQ(file.open("a.wav"), 0);
  // The second open closed the first handle before taking its own, so one is left and not two.
  EXPECT_EQ(filter.liveHandles(), 1);
  // The returned place can be dropped because the file keeps track of its clones.
  file.clone();
  file.setModule(other.handle);
  // setModule itself closes the main handle and the clone, while the old module is still the one
  // in use.
  EXPECT_EQ(filter.liveHandles(), 0);
  EXPECT_EQ(file.cloneCount(), 0u);
  ASSERT_EQ(file.open("a.wav"), 0);
  EXPECT_EQ(other.liveHandles(), 1);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(other.liveHandles(), 0);
}

TEST_F(AudioFileTest, AModuleWithoutEntryPointsOpensAndClosesNothing) {
  TestFilter bare(folder, ENGINE_TF_BARE, "bare.fil");
  file.setModule(bare.handle);
  fixture("a.wav", 44100, 16, 1, 1000);
  EXPECT_EQ(file.open("a.wav"), -1);
  // With a module that lacks the entry point, close gives the lookup's error code; with no module
  // at all it gives -1.
  EXPECT_EQ(file.close(), os::ErrorProcNotFound);
  EXPECT_EQ(file.lastError(), static_cast<unsigned long>(os::ErrorProcNotFound));
}

TEST_F(AudioFileTest, NativeChunksAreKeptWhenTheFormatOffersThem) {
  TestFilter native(folder, ENGINE_TF_NATIVE, "native.fil");
  file.setModule(native.handle);
  fixture("a.nat", 44100, 16, 1, 1000, "native=3");
  fixture("b.wav", 44100, 16, 1, 1000, "native=3");  // the format offers none
  ASSERT_EQ(file.open("b.wav"), 0);
  EXPECT_EQ(file.nativeDataCount(), 0u);
  ASSERT_EQ(file.close(), 0);
  ASSERT_EQ(file.open("a.nat"), 0);
  ASSERT_EQ(file.nativeDataCount(), 3u);
  // The chunks are listed last first: of three, index 0 is ch3 and index 2 is ch1.
  EXPECT_STREQ(file.nativeData(0).szType, "ch3");
  EXPECT_STREQ(file.nativeData(2).szType, "ch1");
  EXPECT_STREQ(file.nativeData(2).szListType, "LIST");
  EXPECT_EQ(file.close(), 0);
  // The opens so far stay listed until the object goes.
  ASSERT_EQ(file.open("a.nat"), 0);
  EXPECT_EQ(file.nativeDataCount(), 6u);
  EXPECT_EQ(file.close(), 0);  // before the module goes
}

TEST_F(AudioFileTest, CreateForWriteMakesTheNextTemporaryFileAndWritesThroughTheFilter) {
  testsupport::ScopedEnvironment tmpDir("TMPDIR", folder.path());
  folder.write("1.tmp", "");

  // 1.tmp is taken, so the new file gets the next number, 2.
  EXPECT_EQ(file.createForWrite(), 0);
  EXPECT_EQ(file.fileName(), folder / "2.tmp");
  EXPECT_EQ(file.write("recorded", 8), 0);
  EXPECT_EQ(file.close(), 0);
  std::ifstream written(folder / "2.tmp", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "recorded");
  EXPECT_EQ(file.deleteFile(), os::NoError);
  EXPECT_FALSE(std::filesystem::exists(folder / "2.tmp"));

  // A dangling link at the free number takes it and is never followed.
  std::filesystem::create_symlink(folder / "victim", folder / "2.tmp");
  EXPECT_EQ(file.createForWrite(), 0);
  // Testing by existence alone would follow the dangling link and report number 2 as free; the
  // link has to count as taken, which leads to 3.
  EXPECT_EQ(file.fileName(), folder / "3.tmp");
  EXPECT_EQ(file.close(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "victim"));
  EXPECT_EQ(file.deleteFile(), os::NoError);

  // A folder that does not exist: the filter cannot create the file.
  tmpDir.set(folder / "none");
  EXPECT_EQ(file.createForWrite(), -1);
  // As after a refused open, close succeeds although the file was not created.
  EXPECT_EQ(file.close(), 0);
}

TEST_F(AudioFileTest, DebugTextDescribesTheHandle) {
  fixture("a.wav", 44100, 16, 1, 1000);
  ASSERT_EQ(file.open("a.wav"), 0);
  HandlePlace place = file.clone();
  short buffer[10];
  file.read(place, buffer, 10);
  // The position is in bytes: ten samples of 16 bits make 20.
  EXPECT_EQ(file.debugText(place), "test handle a.wav at 20");
}

// Readers on several threads, each with its own clone, meet in the lazy
// lookups of seek and rew; under the thread sanitizer this must stay quiet.
TEST_F(AudioFileTest, ReadersOnSeveralThreadsShareTheEntryPointCache) {
  fixture("a.wav", 44100, 16, 2, 200000);
  ASSERT_EQ(file.open("a.wav"), 0);
  std::vector<HandlePlace> places;
  // The clones are all made before a thread starts, so the threads share the file only through
  // seek, read and rewind.
  for (int i = 0; i < 4; ++i) places.push_back(file.clone());
  // One counter for each reader, so no two threads write the same element and no lock is needed.
  std::vector<int> wrong(places.size(), 0);
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < places.size(); ++i)
    readers.emplace_back([&, i] {
      std::vector<short> buffer(256);
      for (int round = 0; round < 50; ++round) {
        // Positions run from 0 to 349, as 100 × 3 + 49 is the highest. The file holds 100000
        // samples, so each read of 256 must come back full, and its first sample must equal the
        // position.
        const unsigned long position = 100 * i + static_cast<unsigned long>(round);
        file.seek(places[i], position);
        if (file.read(places[i], buffer.data(), 256) != 256 || buffer[0] != static_cast<short>(position))
          ++wrong[i];
        file.rewind(places[i]);
        if (file.read(places[i], buffer.data(), 1) != 1 || buffer[0] != 0) ++wrong[i];
      }
    });
  // The joins must come before the counters are read and before close ends the handles the readers
  // use.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, std::vector<int>(places.size(), 0));
  EXPECT_EQ(file.close(), 0);
}

}  // namespace
