/*
 * Checks temporary file names, the stores built on them, and the drive, byte order and debug log
 * services beside them. The naming and store tests point TMPDIR or TMP at a scratch folder, so the
 * next free number depends on what the test has put there. Asking for a name makes no file; a
 * number is taken once a store, createTempFile or the test itself makes an entry under it. The
 * range copy runs an AudioFile on a loaded filter module, and the process-wide store is watched
 * from outside, through a probe program, because its life reaches beyond main.
 */
#include "engine/AudioFile.h"
#include "engine/DriveSpace.h"
#include "engine/LittleEndian.h"
#include "engine/TempStore.h"
#include "platform/os/DebugLog.h"
#include "platform/os/ErrorCodes.h"
#include "platform/os/Files.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An optional without a value means the variable is not set, which differs from "". The expected
// name is compared as text, so a doubled slash in it counts.
struct NameCase {
  const char* title;
  std::optional<std::string> tmpdir;  // relative to the scratch folder; "" for the folder itself
  std::optional<std::string> tmp;
  std::vector<std::string> existing;  // files made first
  std::string expected;               // relative to the scratch folder
};

// GoogleTest finds this by argument lookup and prints the title instead of the raw bytes of the
// struct.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.title; }

class TempFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(TempFileNameTest, TakesTheFirstFreeNumberInTheFolderOfTheEnvironment) {
  const NameCase& c = GetParam();
  testsupport::ScratchFolder folder;
  fs::create_directory(folder / "t");
  auto inFolder = [&](const std::optional<std::string>& name) -> std::optional<std::string> {
    if (!name) return std::nullopt;
    return name->empty() ? folder.path() : folder / *name;
  };
  testsupport::ScopedEnvironment tmpdir("TMPDIR", inFolder(c.tmpdir));
  testsupport::ScopedEnvironment tmp("TMP", inFolder(c.tmp));
  for (const std::string& name : c.existing) folder.write(folder / name, "");

  EXPECT_EQ(tempFileName(), folder / c.expected);
  EXPECT_EQ(tempFileName(), folder / c.expected);  // nothing made in between
}

// The numbers 1 and 3 taken give 2: the lowest gap wins, not one past the highest. A slash is
// added even after one that is there, so "t/" gives "t//1.tmp", and a missing folder still yields
// a name.
INSTANTIATE_TEST_SUITE_P(
    Environments, TempFileNameTest,
    ::testing::Values(NameCase{"tmpdir", "t", std::nullopt, {}, "t/1.tmp"},
                      NameCase{"tmpdir_before_tmp", "t", "u", {}, "t/1.tmp"},
                      NameCase{"tmpdir_with_numbers_taken", "t", std::nullopt, {"t/1.tmp", "t/3.tmp"}, "t/2.tmp"},
                      NameCase{"tmp_with_trailing_slash", std::nullopt, "t/", {}, "t//1.tmp"},
                      NameCase{"neither_uses_the_current_directory", std::nullopt, std::nullopt, {"1.tmp"}, "2.tmp"},
                      NameCase{"folder_that_does_not_exist", "none", std::nullopt, {}, "none/1.tmp"}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(TempFileName, InTheRootDirectoryWithoutFolderTheNameHasTwoSlashes) {
  const fs::path previous = fs::current_path();
  testsupport::ScopedEnvironment tmpdir("TMPDIR", std::nullopt);
  testsupport::ScopedEnvironment tmp("TMP", std::nullopt);
  fs::current_path("/");
  const std::string name = tempFileName();
  // Goes back before the checks, so that later tests do not run in the root. The number itself is
  // not checked, since the real root may hold such files.
  fs::current_path(previous);
  EXPECT_EQ(name.substr(0, 2), "//");
  EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
}

TEST(DriveServices, LettersAndFreeBytes) {
  // Drives count from 1, so 3 gives 'C'; both neighbours of the range 1 to 26 and a negative
  // number give the null character.
  const std::vector<std::pair<int, char>> letters = {{1, 'A'}, {3, 'C'}, {26, 'Z'}, {0, '\0'}, {27, '\0'}, {-1, '\0'}};
  for (const auto& [drive, letter] : letters) EXPECT_EQ(driveLetter(drive), letter) << drive;

  EXPECT_GE(driveFreeBytes("."), 0.0);
  EXPECT_GE(driveFreeBytes(fs::current_path().string() + "/not-made-yet.tmp"), 0.0);
  // Beyond 32 bits, and a file system that cannot be asked.
  os::setFreeBytesOverride([](const std::string& path) -> std::int64_t {
    // 6,000,000,000 cut to 32 bits would come out as 1,705,032,704, so the check below would
    // notice a narrowing on the way to double.
    return path == "/nowhere" ? -1 : 6'000'000'000;
  });
  EXPECT_EQ(driveFreeBytes("/music/a.wav"), 6e9);
  EXPECT_EQ(driveFreeBytes("/nowhere"), -1.0);
  // The override holds for the whole program; left in place, it would feed these made-up figures
  // to later tests.
  os::setFreeBytesOverride({});
}

TEST(TempStore, HoldsAnEmptyFileUntilItGoes) {
  testsupport::ScratchFolder folder;
  testsupport::ScopedEnvironment tmpdir("TMPDIR", folder.path());
  std::string name;
  {
    // The inner block ends the store's life before the last two checks, which need the name copied
    // out of it.
    TempStore store;
    name = store.name();
    EXPECT_EQ(name, folder / "1.tmp");
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.tag(), ' ');
    EXPECT_EQ(fs::file_size(name), 0u);
    EXPECT_EQ(tempFileName(), folder / "2.tmp");
    const short samples[3] = {1, -2, 3};
    EXPECT_EQ(store.write(samples, 3), 3);
    char bytes[4];
    // Reading and writing share one position: after three samples, 6 bytes, there is nothing
    // ahead, which gives 0 and not the -1 of a store without a file.
    EXPECT_EQ(store.read(bytes, 4), 0);  // at the end of what was written
  }
  EXPECT_FALSE(fs::exists(name));
  EXPECT_EQ(tempFileName(), folder / "1.tmp");
}

// A link at a free number, even one pointing nowhere, takes that number:
// it is never followed, so its target is never made.
TEST(TempStore, LinksInTheTemporaryFolderAreNeverFollowed) {
  testsupport::ScratchFolder folder;
  testsupport::ScopedEnvironment tmpdir("TMPDIR", folder.path());
  fs::create_symlink(folder / "victim", folder / "1.tmp");
  EXPECT_EQ(tempFileName(), folder / "2.tmp");
  {
    TempStore store;
    EXPECT_EQ(store.name(), folder / "2.tmp");
    ASSERT_TRUE(store.isOpen());
    const short sample = 7;
    EXPECT_EQ(store.write(&sample, 1), 1);
    std::string made;
    ASSERT_TRUE(createTempFile(made));
    EXPECT_EQ(made, folder / "3.tmp");
    // symlink_status looks at the entry itself, so a link to a regular file would not pass.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made)));
    EXPECT_EQ(fs::file_size(made), 0u);
  }
  EXPECT_FALSE(fs::exists(folder / "victim"));
  EXPECT_TRUE(fs::is_symlink(folder / "1.tmp"));
  EXPECT_FALSE(fs::exists(folder / "2.tmp"));
}

TEST(TempStore, WithoutAFileItReadsAndWritesNothingAndDeletesNothing) {
  testsupport::ScratchFolder folder;
  testsupport::ScopedEnvironment tmpdir("TMPDIR", folder / "none");
  {
    // The store keeps the name it tried although no file could be made. Deleting must therefore
    // depend on having made the file, not on the name, or the file written below would be lost.
    TempStore store;
    EXPECT_FALSE(store.isOpen());
    const short sample = 0;
    char byte;
    EXPECT_EQ(store.write(&sample, 1), -1);
    EXPECT_EQ(store.read(&byte, 1), -1);
    // A file of that name made meanwhile is not the store's to delete.
    fs::create_directory(folder / "none");
    folder.write(store.name(), "someone else's");
  }
  EXPECT_TRUE(fs::exists(folder / "none/1.tmp"));
}

TEST(TempStore, ReadOnlyStoreKeepsNothingAndCarriesALabel) {
  testsupport::ScratchFolder folder;
  testsupport::ScopedEnvironment tmpdir("TMPDIR", folder.path());
  TempStore* store = new TempStoreReadOnly;
  const short samples[2] = {1, 2};
  // A count of 0 sets this kind of store apart from one without a file, which answers -1.
  EXPECT_EQ(store->write(samples, 2), 0);
  static_cast<TempStoreReadOnly*>(store)->setLabel("take 1");
  EXPECT_EQ(static_cast<TempStoreReadOnly*>(store)->label(), "take 1");
  delete store;
  EXPECT_FALSE(fs::exists(folder / "1.tmp"));
}

// Keeps what the range copy writes.
class CapturingStore : public TempStore {
 public:
  // Replaces the base write, so the chunks land in memory and their sizes can be checked.
  // Returning the full count reports each chunk as completely taken.
  long write(const short* buffer, long count) override {
    writes.push_back(count);
    samples.insert(samples.end(), buffer, buffer + count);
    return count;
  }
  std::vector<long> writes;
  std::vector<short> samples;
};

TEST(TempStore, CopiesASampleRangeOnceInChunksThroughItsOwnClone) {
  testsupport::ScratchFolder folder;
  testsupport::ScopedEnvironment tmpdir("TMPDIR", folder.path());
  os::ModuleHandle module = nullptr;
  ASSERT_EQ(os::loadModule(folder.copyModule(ENGINE_TF_WAVSND, "a.fil"), &module), os::NoError);
  {
    AudioFile file(module);
    folder.write("a.wav", "TFIL 44100 16 1 4 100\n");  // 50 samples, 4 per chunk
    ASSERT_EQ(file.open("a.wav"), 0);
    // This second reader stays open and has moved on by one sample, so the copy has to find sample
    // 10 without relying on its position.
    HandlePlace reader = file.clone();
    short first;
    ASSERT_EQ(file.read(reader, &first, 1), 1);

    CapturingStore store;
    // Both ends belong to the range: 10 to 19 is 10 samples, written as 4, 4 and 2.
    EXPECT_EQ(store.copyRange(file, 10, 19), 10);
    EXPECT_EQ(store.writes, (std::vector<long>{4, 4, 2}));
    std::vector<short> expected;
    for (short i = 10; i <= 19; ++i) expected.push_back(i);
    EXPECT_EQ(store.samples, expected);
    EXPECT_EQ(file.cloneCount(), 1u);  // its own clone is closed again
    // A store that has already taken a range answers 0 and adds nothing, even for a different
    // range.
    EXPECT_EQ(store.copyRange(file, 0, 5), 0);
    EXPECT_EQ(store.samples.size(), 10u);

    // Past the end it copies what there is; without a clone entry point, -1.
    CapturingStore tail;
    // Samples 45 to 49 are the last of the 50, hence 5.
    EXPECT_EQ(tail.copyRange(file, 45, 200), 5);
    file.setModule(nullptr);
    CapturingStore none;
    EXPECT_EQ(none.copyRange(file, 0, 5), -1);
    // The module is put back before closing, since the file was opened through it.
    file.setModule(module);
    EXPECT_EQ(file.close(), 0);
  }
  // Comes after the block, so that the file and its clones are gone before the module's code is
  // unloaded.
  os::freeModule(module);
}

TEST(TempStoreServices, LittleEndianValuesAndTheStatelessObject) {
  const unsigned char bytes[][2] = {{0x34, 0x12}, {0xff, 0xff}, {0x00, 0x80}};
  EXPECT_EQ(readLittleEndian16(bytes[0], true), 0x1234);
  EXPECT_EQ(readLittleEndian16(bytes[1], true), -1);
  // The bytes form 0x8000, which as a signed 16-bit value is the lowest one, -32768.
  EXPECT_EQ(readLittleEndian16(bytes[2], true), -32768);
  EXPECT_EQ(readLittleEndian16(bytes[0], false), 0);
  EXPECT_EQ(&tempStoreServices(), &tempStoreServices());
}

TEST(DebugLog, WritesTimeStampedLinesThatFitTheLineBuffer) {
  testsupport::ScratchFolder folder;
  EXPECT_EQ(debugLog().log("opened a.wav"), 0);
  EXPECT_EQ(debugLog().log(std::string(1000, 'x')), 0);
  std::ifstream log(folder / "output.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  // Each entry makes two lines, the time and then the indented text.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].size(), 24u);  // "Thu Jan  1 06:26:00 2025", its line break ended the line
  EXPECT_EQ(lines[1], "  opened a.wav");
  // The cut entry fills the buffer: its time, two spaces, text, line break, the end.
  EXPECT_EQ(lines[2].size(), 24u);
  // Of the buffer, 25 characters go to the time with its line break, 2 to the spaces, 1 to the
  // last line break and 1 to the end, which leaves its size less 29 for the text.
  EXPECT_EQ(lines[3], "  " + std::string(DebugLog::kLineBufferSize - 1 - 25 - 2 - 1, 'x'));
}

// The process-wide store, in a program of its own with TMPDIR set: its file
// exists before main, the first recording name is the next number, and the
// file is gone when the program has ended.
TEST(ProcessTempStore, HoldsTheFirstFreeNameFromBeforeMainToTheEnd) {
  testsupport::ScratchFolder folder;
  struct Case {
    std::vector<std::string> existing;
    std::string store, firstFreeInMain;
  };
  // Both rounds share the folder, which works because the first leaves nothing behind. In the
  // second, the store fills the gap at 2 and the next free number is 4.
  for (const auto& [existing, store, firstFree] :
       {Case{{}, "1.tmp", "2.tmp"}, Case{{"1.tmp", "3.tmp"}, "2.tmp", "4.tmp"}}) {
    for (const std::string& name : existing) folder.write(name, "");
    // The output goes beside the folder, not into it, so it does not show up in the listing below.
    const std::string out = folder.path() + ".out";
    const std::string command = "TMPDIR='" + folder.path() + "' '" TEMP_STORE_PROBE "' > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string line;
    std::getline(std::ifstream(out), line);
    fs::remove(out);
    EXPECT_EQ(line, "first-free=" + (folder / firstFree) + " store=" + (folder / store) + " kinds=ok");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path())) left.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted; the existing files of a case must
    // be listed in sorted order too.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, existing);
  }
}

}  // namespace
