#include "platform/base/IException.h"
#include "platform/base/IProfile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = (dir_ / "orvmain.ini").string(); }
  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testsupport::TempFolder folder_;
  fs::path dir_{folder_.path()};
  std::string file_;
};

TEST_F(ProfileTest, MissingFileHasNothingAndAbsentKeysRaise) {
  IProfile profile(file_);
  EXPECT_FALSE(profile.containsApplication("AudioSettings"));
  EXPECT_FALSE(profile.containsKeyName("UseDefaults", "AudioSettings"));
  EXPECT_THROW(profile.integerWithKey("UseDefaults", "AudioSettings"), IException);
  EXPECT_THROW(profile.elementWithKey("Filter", "AudioSettings"), IException);
  EXPECT_FALSE(fs::exists(file_)) << "reading never creates the file";
}

TEST_F(ProfileTest, ValueFormsReadBackAcrossBothForms) {
  {
    IProfile profile(file_);
    profile.addOrReplaceElementWithKey("Filter", 72L, "AudioSettings");
    profile.addOrReplaceElementWithKey("xvalue", -5L, "windowpos");
    profile.addOrReplaceElementWithKey("NumBuffers", "16", "AudioSettings");
    profile.addOrReplaceElementWithKey("short", "A", "odd");
  }
  IProfile profile(file_);
  // An integer read as text yields its 4 bytes, least significant first.
  EXPECT_EQ(profile.elementWithKey("Filter", "AudioSettings"), std::string("H\0\0\0", 4));
  EXPECT_EQ(profile.integerWithKey("Filter", "AudioSettings"), 72);
  EXPECT_EQ(profile.integerWithKey("xvalue", "windowpos"), -5);
  EXPECT_EQ(profile.elementWithKey("xvalue", "windowpos"), std::string("\xFB\xFF\xFF\xFF", 4));
  // A string read as an integer takes its first 4 bytes.
  EXPECT_EQ(profile.integerWithKey("NumBuffers", "AudioSettings"), '1' | ('6' << 8));
  EXPECT_EQ(profile.integerWithKey("short", "odd"), 'A');
}

TEST_F(ProfileTest, OddValuesAndNamesRoundTrip) {
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"File1", "/home/me/My Music/\"quoted\" take.wav"},
      {"File2", "line one\nline two\r\n\ttabbed"},
      {"File3", "Ünïcödé ♫ 音楽.flac"},
      {"File4", "back\\slash\\x41 not an escape"},
      {"File5", ""},
      {"File6", allBytes},
      {"key=with[odd]chars;", "value"},
      {"", "empty key"},
  };
  {
    IProfile profile(file_);
    for (const auto& [key, value] : cases) profile.addOrReplaceElementWithKey(key, value, "File History");
    profile.addOrReplaceElementWithKey("k", "v", "[app]\n with = odd name");
  }
  IProfile profile(file_);
  for (const auto& [key, value] : cases) {
    ASSERT_TRUE(profile.containsKeyName(key, "File History")) << key;
    EXPECT_EQ(profile.elementWithKey(key, "File History"), value) << key;
  }
  EXPECT_EQ(profile.elementWithKey("k", "[app]\n with = odd name"), "v");
}

TEST_F(ProfileTest, ReplacesWholeValueAndKeepsOneFile) {
  IProfile profile(file_);
  profile.addOrReplaceElementWithKey("File1", "a very long first value", "File History");
  profile.addOrReplaceElementWithKey("File1", "b", "File History");
  profile.addOrReplaceElementWithKey("File1", 7L, "File History");
  EXPECT_EQ(IProfile(file_).integerWithKey("File1", "File History"), 7);
  EXPECT_EQ(IProfile(file_).elementWithKey("File1", "File History").size(), 4u);
  EXPECT_FALSE(fs::exists(file_ + ".new"));
}

TEST_F(ProfileTest, DamagedFileIsReadAsFarAsItMakesSense) {
  write(
      "garbage before any application\n"
      "[windowpos]\n"
      "xvalue=#120\n"
      "yvalue=#not a number\n"
      "width=#99999999999999999999\n"
      "no equals sign\n"
      "[File History\n"
      "File1=\"inside a broken header\"\n"
      "[File History]\n"
      "File3=\"/music/track.wav\"\r\n"
      "File4=\"unterminated\n"
      "File5=\"bad escape \\x4\"\n"
      "File6=plain unquoted\n"
      "File7=\"trailing\" junk\n"
      "\x01\x02\xff\xfe binary junk \\\n"
      "[infobar]\n"
      "size=\"true\"\n");
  IProfile profile(file_);
  EXPECT_EQ(profile.integerWithKey("xvalue", "windowpos"), 120);
  EXPECT_FALSE(profile.containsKeyName("yvalue", "windowpos"));
  EXPECT_FALSE(profile.containsKeyName("width", "windowpos"));
  EXPECT_FALSE(profile.containsApplication("File History\nFile1"));
  for (const char* skipped : {"File1", "File4", "File5", "File6", "File7"})
    EXPECT_FALSE(profile.containsKeyName(skipped, "File History")) << skipped;
  EXPECT_EQ(profile.elementWithKey("File3", "File History"), "/music/track.wav");
  EXPECT_EQ(profile.elementWithKey("size", "infobar"), "true");
  // Writing keeps what was readable.
  profile.addOrReplaceElementWithKey("File1", "/new.wav", "File History");
  IProfile again(file_);
  EXPECT_EQ(again.elementWithKey("File3", "File History"), "/music/track.wav");
  EXPECT_EQ(again.integerWithKey("xvalue", "windowpos"), 120);
}

// The key table's pairs: a reader needs both keys of a pair present.
struct KeyCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> present;  // key, application
  std::string key, application;
  bool expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ProfileKeyTable : public ProfileTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ProfileKeyTable, PresenceOfKeys) {
  {
    IProfile profile(file_);
    for (const auto& [key, app] : GetParam().present) profile.addOrReplaceElementWithKey(key, 1L, app);
  }
  IProfile profile(file_);
  EXPECT_EQ(profile.containsKeyName(GetParam().key, GetParam().application), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ProfileKeyTable,
    ::testing::Values(
        KeyCase{"PlayWithoutRecord", {{"playDeviceID", "AudioSettings"}}, "recordDeviceID", "AudioSettings", false},
        KeyCase{"BothDevices",
                {{"playDeviceID", "AudioSettings"}, {"recordDeviceID", "AudioSettings"}},
                "recordDeviceID",
                "AudioSettings",
                true},
        KeyCase{"LoneFile3", {{"File3", "File History"}}, "File3", "File History", true},
        KeyCase{"LoneFile3HasNoFile1", {{"File3", "File History"}}, "File1", "File History", false},
        KeyCase{"KeyOfOtherApplication", {{"width", "windowsize"}}, "width", "windowpos", false},
        KeyCase{"NamesAreCaseSensitive", {{"Filter", "AudioSettings"}}, "filter", "AudioSettings", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
