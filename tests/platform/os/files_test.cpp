/*
 * Tests the os file helpers on a fresh temporary folder for each fixture test: name search, size,
 * existence, deletion, creation of new files and free space. Expected failures are checked through
 * returned codes, -1 or empty lists. The last test needs no folder and looks at the current
 * directory.
 */
#include "platform/os/ErrorCodes.h"
#include "platform/os/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The path is initialised from the folder object, so the folder must stay declared first.
class FilesTest : public ::testing::Test {
 protected:
  void touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir_ / name) << text; }
  testsupport::TempFolder folder_;
  fs::path dir_{folder_.path()};
};

TEST_F(FilesTest, FindsPlainFilesSortedBytewise) {
  for (const char* name : {"b.fil", "a.fil", "A.fil", "c.txt", "a.fil.bak", ".hidden.fil"}) touch(name);
  fs::create_directory(dir_ / "dir.fil");
  fs::create_symlink(dir_ / "b.fil", dir_ / "link.fil");
  // Upper case sorts first because 'A' is 65 and 'a' is 97. The link to a plain file counts, while
  // the directory, the hidden file and "a.fil.bak" do not.
  EXPECT_EQ(os::findFiles("*.fil", dir_), (std::vector<std::string>{"A.fil", "a.fil", "b.fil", "link.fil"}));
  EXPECT_TRUE(os::findFiles("*.fil", (dir_ / "missing").string()).empty());
}

TEST_F(FilesTest, SizeExistenceAndDeletion) {
  touch("five", "12345");
  std::string path = (dir_ / "five").string();
  EXPECT_EQ(os::fileSize(path), 5);
  EXPECT_TRUE(os::fileExists(path));
  EXPECT_EQ(os::deleteFile(path), os::NoError);
  EXPECT_EQ(os::fileSize(path), -1);
  EXPECT_EQ(os::deleteFile(path), os::ErrorFileNotFound);
}

// New files are made only where nothing goes by the name, and never
// through a symbolic link, whether its target exists or not.
TEST_F(FilesTest, NewFilesAreMadeOnlyAtFreeNamesAndNeverThroughLinks) {
  touch("taken", "keep");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  fs::create_symlink(dir_ / "taken", dir_ / "link");
  for (const char* name : {"taken", "dangling", "link"}) {
    SCOPED_TRACE(name);
    // A dangling link has no file behind it, yet its name is taken. Creation must therefore judge
    // the name itself and not the link's target.
    EXPECT_TRUE(os::nameTaken((dir_ / name).string()));
    EXPECT_EQ(os::createNewFile((dir_ / name).string()), os::ErrorFileExists);
  }
  EXPECT_FALSE(os::fileExists((dir_ / "dangling").string()));  // the link's target is not made
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  EXPECT_EQ(os::fileSize((dir_ / "taken").string()), 4);
  EXPECT_EQ(os::createNewFile((dir_ / "missing" / "new").string()), os::ErrorFileNotFound);

  const std::string path = (dir_ / "new").string();
  EXPECT_FALSE(os::nameTaken(path));
  std::FILE* stream = nullptr;
  ASSERT_EQ(os::createNewFile(path, &stream), os::NoError);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::fputs("abc", stream), 1);
  // C requires a reposition between writing and reading on one stream. The read also shows that
  // the new file is open for both.
  std::rewind(stream);
  char back[4] = {};
  EXPECT_EQ(std::fread(back, 1, 3, stream), 3u);
  EXPECT_STREQ(back, "abc");
  std::fclose(stream);
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(os::createNewFile(path), os::ErrorFileExists);
}

TEST_F(FilesTest, FreeBytesOfTheFileSystemHoldingAPath) {
  std::int64_t here = os::freeBytes(dir_.string());
  EXPECT_GT(here, 0);
  // A file not created yet is measured on the folder that will hold it.
  EXPECT_GT(os::freeBytes((dir_ / "not-yet" / "1.tmp").string()), 0);
  // The override replaces the measured value with 9 MiB, or 9437184 bytes. Passing nullptr
  // afterwards restores the real measurement.
  os::setFreeBytesOverride([](const std::string&) { return std::int64_t{9} << 20; });
  EXPECT_EQ(os::freeBytes(dir_.string()), std::int64_t{9} << 20);
  os::setFreeBytesOverride(nullptr);
  EXPECT_GT(os::freeBytes(dir_.string()), 0);
}

TEST(Files, CurrentDirectoryIsAbsolute) {
  std::string cwd = os::currentDirectory();
  ASSERT_FALSE(cwd.empty());
  EXPECT_EQ(cwd[0], '/');
  EXPECT_EQ(fs::path(cwd), fs::current_path());
}

}  // namespace
