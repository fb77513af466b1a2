/*
 * Checks IProfile against a real file in a temporary folder: values of both forms must survive a
 * round trip, damaged text must load as far as it can be read, and pipes, devices and huge files
 * must not stall the load. The base fixture only chooses the path, so a test starts without a file
 * until it writes one, either as raw text or through a profile. Most checks after a write open a
 * second IProfile on the same path, which judges the file rather than the first object's memory.
 * The parameterised fixtures reuse this setup for tables of keys and of unreadable file names.
 */
#include "platform/base/IException.h"
#include "platform/base/IProfile.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/RunWatchdog.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = (dir_ / "orvmain.ini").string(); }
  // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
  // text has left its buffer before a profile opens the path.
  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Must stay declared ahead of dir_, whose initializer asks it for the path; members are built in
  // order of declaration.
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
    // 72 is 0x48, the code of 'H', hence the text "H" with three zero bytes below. In the same way
    // -5 is 0xFFFFFFFB and reads back as FB FF FF FF.
    profile.addOrReplaceElementWithKey("Filter", 72L, "AudioSettings");
    profile.addOrReplaceElementWithKey("xvalue", -5L, "windowpos");
    // This stores two characters, not a number: '1' is 0x31 and '6' is 0x36, so the integer
    // reading is 0x3631, or 13873, and not 16.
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
  // With a single byte stored, the missing three count as zero and the result is 0x41.
  EXPECT_EQ(profile.integerWithKey("short", "odd"), 'A');
}

TEST_F(ProfileTest, OddValuesAndNamesRoundTrip) {
  // Holds each byte value once, among them NUL, the quote, the backslash and both line-end
  // characters, which would end a value or a line if they were stored as they are.
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  // An empty value and an empty key are both legal: File5 must be reported as present and read
  // back as "", not be taken for absent.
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
    // The brackets, the line break and the equals sign all have a meaning in the file's own
    // syntax, so the application name needs the same care as a value.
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
  // A new instance reads the file while the first is still alive, so a write must have reached the
  // file by the time its call returns.
  EXPECT_EQ(IProfile(file_).integerWithKey("File1", "File History"), 7);
  // Four bytes is the size of the integer alone; anything more would be left over from the long
  // first value.
  EXPECT_EQ(IProfile(file_).elementWithKey("File1", "File History").size(), 4u);
  // No file of this name may stay beside the profile once the writes are done.
  EXPECT_FALSE(fs::exists(file_ + ".new"));
}

TEST_F(ProfileTest, DamagedFileIsReadAsFarAsItMakesSense) {
  // A bad line costs only itself, so File3 is still found after the broken header. The width has
  // 20 digits and exceeds 64 bits, File4 lacks its closing quote, File5's escape has one hex
  // digit, and File7 has text after its closing quote. File3's line ends in "\r\n", and the "\r"
  // must not become part of the value.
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
  // A header must close on its own line; a search for the bracket that ran on past the line end
  // could produce a name like this one.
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

// ProfileTest is already a Test, so the parameter comes through WithParamInterface; TestWithParam
// would bring in a second Test base.
class ProfileKeyTable : public ProfileTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ProfileKeyTable, PresenceOfKeys) {
  {
    IProfile profile(file_);
    for (const auto& [key, app] : GetParam().present) profile.addOrReplaceElementWithKey(key, 1L, app);
  }
  IProfile profile(file_);
  EXPECT_EQ(profile.containsKeyName(GetParam().key, GetParam().application), GetParam().expected);
}

// Presence is judged per application and per exact name: File3 alone says nothing about File1,
// width under windowsize is not found under windowpos, and Filter does not answer to filter.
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

// Names that are no profile to read: each loads at once as no file, and the
// first write puts a real file in its place. A regression would hang or eat
// the memory: the watchdog turns that into a failure.
struct HostileCase {
  const char* name;
  // Creates the object at the given path, where nothing may exist yet: mkfifo and create_symlink
  // both fail on a name already taken.
  std::function<void(const std::string&)> make;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class ProfileHostileFile : public ProfileTest, public ::testing::WithParamInterface<HostileCase> {};

// The process's peak memory so far, in KiB.
long peakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux this figure is in KiB. It is a high-water mark that never falls, so the difference of
  // two readings shows only growth beyond the earlier peak.
  return usage.ru_maxrss;
}

TEST_P(ProfileHostileFile, ReadsAsNoFileWithoutWaiting) {
  GetParam().make(file_);
  const long peakBefore = peakMemory();
  {
    // Covers the load and the first write. Opening a pipe for reading normally blocks until a
    // writer appears, and the two devices never reach an end of file, so a plain read of them
    // would not return.
    RunWatchdog watchdog(GetParam().name, std::chrono::seconds(20));
    IProfile profile(file_);
    EXPECT_FALSE(profile.containsApplication("windowpos"));
    EXPECT_LT(peakMemory() - peakBefore, 256 * 1024) << "KiB taken by reading it";
    profile.addOrReplaceElementWithKey("xvalue", 7L, "windowpos");
  }
  // symlink_status does not follow links, so a write that went through the link into the device
  // would leave a link here and fail the check.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
  EXPECT_EQ(IProfile(file_).integerWithKey("xvalue", "windowpos"), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProfileHostileFile,
    ::testing::Values(
        HostileCase{"Pipe", [](const std::string& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        HostileCase{"LinkToDevZero", [](const std::string& file) { fs::create_symlink("/dev/zero", file); }},
        HostileCase{"LinkToDevUrandom", [](const std::string& file) { fs::create_symlink("/dev/urandom", file); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, OverLongLinesAndWhatLiesPastTheSizeBoundAreSkipped) {
  // File1's value alone has longestLine characters, so its line with key and quotes is over the
  // limit. File2 shows that reading resumes at the next line.
  write("[File History]\n"
        "File1=\"" + std::string(IProfile::longestLine, 'a') + "\"\n"
        "File2=\"/music/kept.wav\"\n");
  {
    IProfile profile(file_);
    EXPECT_FALSE(profile.containsKeyName("File1", "File History"));
    EXPECT_EQ(profile.elementWithKey("File2", "File History"), "/music/kept.wav");
  }
  // A sparse file far beyond the bound: one endless line of zero bytes after
  // the readable start, and a line cut by the bound that must not count.
  {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << "[windowpos]\nxvalue=#120\n";
    // Starting 11 bytes short of the bound, the newline takes one byte and the ten left hold just
    // "yvalue=#12". A loader that accepted the cut line would report 12 for a value of 123456789.
    out.seekp(static_cast<std::streamoff>(IProfile::largestFile) - 11);
    out << "\nyvalue=#123456789\n";
  }
  // Growing the file fills it with zero bytes, up to 4 GiB. The shift is done in uintmax_t because
  // the result does not fit in an int.
  fs::resize_file(file_, std::uintmax_t{4} << 30);
  RunWatchdog watchdog("a 4 GiB profile", std::chrono::seconds(20));
  IProfile profile(file_);
  EXPECT_EQ(profile.integerWithKey("xvalue", "windowpos"), 120);
  EXPECT_FALSE(profile.containsKeyName("yvalue", "windowpos")) << "its line is cut at the bound";
}

// Many applications and many keys in one application: every key is found
// with its own value (the load must stay linear to finish at all).
TEST_F(ProfileTest, TwoHundredThousandKeysLoad) {
  constexpr int kApplications = 100000, kKeys = 100000;
  {
    std::ofstream out(file_, std::ios::binary);
    // The key is the same in each application and only the number differs, so a value filed under
    // the wrong application shows up as a mismatch.
    for (int a = 0; a < kApplications; ++a) out << "[app" << a << "]\nkey=#" << a << "\n";
    out << "[big]\n";
    for (int k = 0; k < kKeys; ++k) out << "key" << k << "=#" << k << "\n";
    out << "key7=#-7\n";  // a later line for a key replaces its value
  }
  IProfile profile(file_);
  // Mismatches are counted and checked once, so a broken load reports one number instead of a
  // failure for each key.
  int wrong = 0;
  for (int a = 0; a < kApplications; ++a)
    if (!profile.containsKeyName("key", "app" + std::to_string(a)) ||
        profile.integerWithKey("key", "app" + std::to_string(a)) != a)
      ++wrong;
  for (int k = 0; k < kKeys; ++k)
    if (profile.integerWithKey("key" + std::to_string(k), "big") != (k == 7 ? -7 : k)) ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(profile.containsKeyName("key", "big"));
  // Writing keeps the file's order.
  profile.addOrReplaceElementWithKey("new", 1L, "app0");
  const std::string text = read();
  // find returns npos, the largest size_t, for a missing text, so being less than size() means it
  // was found. The pattern also fixes the place of the new key: after app0's own key and before
  // the next header.
  EXPECT_LT(text.find("[app0]\nkey=#0\nnew=#1\n[app1]"), text.size());
  EXPECT_LT(text.find("[app99999]"), text.find("[big]"));
}

}  // namespace
