/*
 * Checks how the filter module answers format queries and that its log entries land in the
 * program's log. A query has two modes, told apart by the extension in the first record rather
 * than by the count: a zeroed record asks for the list of formats, a filled-in extension asks for
 * that one format. List tests go through listQuery, which puts marked records behind the counted
 * ones so that overruns show. The parameterized test covers single lookups, including misses, and
 * the last test reads the shared log back as text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/DebugLog.h"
#include "tests/support/TempFolder.h"
#include "tests/filters/default/FilterModule.h"
#include "tests/platform/os/debug_log_text.h"

namespace {

// Offers `records` zeroed records and returns them with two extra ones at the end. On return
// *count holds whatever the query left there, so callers compare it with the number they offered.
std::vector<AUDIOINFO> listQuery(int32_t records, int32_t* count) {
  std::vector<AUDIOINFO> infos(static_cast<size_t>(records) + 2);
  std::memset(infos.data(), 0, infos.size() * sizeof(AUDIOINFO));
  // Records past the count carry a mark that must survive the query.
  std::memset(&infos[static_cast<size_t>(records)], 0xCD, 2 * sizeof(AUDIOINFO));
  *count = records;
  EXPECT_EQ(defaultFilter().queryAudioInfo(infos.data(), count), FILTER_QUERY_DONE);
  return infos;
}

// Compares every byte of the record, padding included, so a stray write to any part of it is
// noticed.
bool untouched(const AUDIOINFO& info, unsigned char mark) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  for (size_t i = 0; i < sizeof info; ++i)
    if (bytes[i] != mark) return false;
  return true;
}

TEST(QueryAudioInfo, ListModeFillsEveryOfferedFormat) {
  int32_t count = 0;
  const auto infos = listQuery(FILTER_MAX_FORMATS, &count);
  // These two must stop the test on failure: the loop below indexes by count, and extensions[0]
  // needs at least one entry.
  ASSERT_GT(count, 10);
  ASSERT_LE(count, FILTER_MAX_FORMATS);
  std::vector<std::string> extensions;
  for (int32_t i = 0; i < count; ++i) {
    const AUDIOINFO& info = infos[static_cast<size_t>(i)];
    // A terminator at index 23 limits a name to 23 characters and bounds the strlen that follows.
    EXPECT_EQ(info.szName[23], '\0');
    EXPECT_GT(std::strlen(info.szName), 0u);
    EXPECT_STREQ(info.szCopyright, "Various Authors");
    EXPECT_EQ(info.dwFlags, 0x56);
    EXPECT_EQ(info.lChunkSize, 16384);
    EXPECT_EQ(info.Stereo8, 255);
    EXPECT_EQ(info.Stereo16, 255);
    EXPECT_EQ(info.Mono8, 255);
    EXPECT_EQ(info.Mono16, 255);
    // Extensions have at most four characters, so "aiff" and "flac" just fit in front of the
    // terminator.
    EXPECT_EQ(info.szExt[4], '\0');
    extensions.emplace_back(info.szExt);
    EXPECT_EQ(info.szOptExt2[0], '\0');
  }
  EXPECT_EQ(extensions[0].empty(), false);
  // The open dialog's pattern is built from these: the extensions users'
  // files carry, each once.
  for (const char* ext : {"wav", "aiff", "aif", "au", "snd", "flac", "mp3", "ogg"})
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), ext), 1) << ext;
  // adjacent_find only sees equal neighbours, so duplicates have to be sorted next to each other
  // first.
  std::sort(extensions.begin(), extensions.end());
  EXPECT_EQ(std::adjacent_find(extensions.begin(), extensions.end()), extensions.end()) << "an extension twice";
}

TEST(QueryAudioInfo, ListModeNeverWritesMoreRecordsThanCounted) {
  // All three are below the more than ten formats on offer, so the list is cut short and the count
  // comes back unchanged. With 0 the marks begin at the very first record.
  for (int32_t records : {0, 1, 3}) {
    int32_t count = 0;
    const auto infos = listQuery(records, &count);
    EXPECT_EQ(count, records);
    for (int32_t i = 0; i < records; ++i) EXPECT_STREQ(infos[static_cast<size_t>(i)].szCopyright, "Various Authors");
    EXPECT_TRUE(untouched(infos[static_cast<size_t>(records)], 0xCD)) << records;
    EXPECT_TRUE(untouched(infos[static_cast<size_t>(records) + 1], 0xCD)) << records;
  }
}

struct SingleCase {
  const char* asked;
  const char* found;  // nullptr: the record stays as it was
};

class QueryAudioInfoSingle : public ::testing::TestWithParam<SingleCase> {};

TEST_P(QueryAudioInfoSingle, FindsTheFormatByExtensionWithoutCase) {
  const SingleCase& c = GetParam();
  AUDIOINFO info;
  std::memset(&info, 0, sizeof info);
  // The longest extensions asked for, such as "AIFF", take five bytes with their terminator, and
  // szExt has at least that many.
  std::strcpy(info.szExt, c.asked);
  // 77 is a value the filter does not report: a hit replaces it with 16384, while a miss must
  // leave it standing.
  info.lChunkSize = 77;
  const AUDIOINFO before = info;
  int32_t count = 1;
  EXPECT_EQ(defaultFilter().queryAudioInfo(&info, &count), FILTER_QUERY_DONE);
  EXPECT_EQ(count, 1);
  // A miss also returns FILTER_QUERY_DONE with a count of 1, so a caller can recognize it only by
  // the unchanged record.
  if (!c.found) {
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    return;
  }
  EXPECT_STREQ(info.szExt, c.found);
  EXPECT_EQ(info.lChunkSize, 16384);
  EXPECT_STREQ(info.szCopyright, "Various Authors");
  EXPECT_GT(std::strlen(info.szName), 0u);
}

// "WAV" and "FlAc" come back in lower case, so the filter's own spelling replaces the one asked
// for. "wa" shows that the beginning of a known extension is not a match.
INSTANTIATE_TEST_SUITE_P(Extensions, QueryAudioInfoSingle, ::testing::Values(
    SingleCase {"wav", "wav"}, SingleCase {"WAV", "wav"}, SingleCase {"FlAc", "flac"},
    SingleCase {"MP3", "mp3"}, SingleCase {"AIFF", "aiff"}, SingleCase {"aif", "aif"},
    SingleCase {"ogg", "ogg"}, SingleCase {"SND", "snd"}, SingleCase {"xyz", nullptr},
    SingleCase {"wa", nullptr}));

TEST(QueryAudioInfo, NullArgumentsFail) {
  int32_t count = 1;
  AUDIOINFO info {};
  EXPECT_EQ(defaultFilter().queryAudioInfo(nullptr, &count), -1);
  EXPECT_EQ(defaultFilter().queryAudioInfo(&info, nullptr), -1);
}

// The module carries its own copy of the debug log: its entry for a file it
// refuses lands in the program's log, between the program's own entries,
// and neither copy empties or overwrites what the other wrote.
TEST(DefaultFilterDebugLog, TheModuleAndTheProgramShareOneLog) {
  const FilterModule& filter = defaultFilter();  // loaded from the run folder
  testsupport::ScratchFolder folder;
  const std::string name = folder.write("notes.wav", "plain text, not a sound file\n");
  ASSERT_EQ(debugLog().log("before the module"), 0);
  EXPECT_EQ(filter.understandsFileFormat(name.c_str()), 0);
  ASSERT_EQ(debugLog().log("after the module"), 0);
  const std::string log = debugLogText();
  // The leading spaces and the line end tie each match to a whole message at the end of its line.
  const std::size_t before = log.find("  before the module\n");
  const std::size_t refused = log.find("  libsndfile cannot read " + name + ": ");
  const std::size_t after = log.find("  after the module\n");
  // The positions are checked first because npos is the largest size_t: a missing last entry would
  // otherwise pass the order check below.
  ASSERT_NE(before, std::string::npos) << log;
  ASSERT_NE(refused, std::string::npos) << log;
  ASSERT_NE(after, std::string::npos) << log;
  EXPECT_LT(before, refused);
  EXPECT_LT(refused, after);
}

}  // namespace
