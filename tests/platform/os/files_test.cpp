#include "platform/os/ErrorCodes.h"
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orvella-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  void touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir_ / name) << text; }
  fs::path dir_;
};

TEST_F(FilesTest, FindsPlainFilesSortedBytewise) {
  for (const char* name : {"b.fil", "a.fil", "A.fil", "c.txt", "a.fil.bak", ".hidden.fil"}) touch(name);
  fs::create_directory(dir_ / "dir.fil");
  fs::create_symlink(dir_ / "b.fil", dir_ / "link.fil");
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

TEST_F(FilesTest, FreeBytesOfTheFileSystemHoldingAPath) {
  std::int64_t here = os::freeBytes(dir_.string());
  EXPECT_GT(here, 0);
  // A file not created yet is measured on the folder that will hold it.
  EXPECT_GT(os::freeBytes((dir_ / "not-yet" / "1.tmp").string()), 0);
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
