/*
 * Checks the string table from both sides: listed ids must give their exact text, and ids without
 * text must be reported as absent. The two lookups differ in how they report absence, findString
 * with null and loadString with an IException. A changed text has to be changed in the case list
 * as well.
 */
#include "platform/base/IException.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace text = ids::text;

struct StringCase {
  unsigned long id;
  const char* text;
};

// Google Test finds this by argument-dependent lookup and names a failing case by its id, instead
// of dumping the bytes of the struct.
void PrintTo(const StringCase& c, std::ostream* os) { *os << "string" << c.id; }

class StringTableTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringTableTest, LooksTextsUpById) {
  const StringCase& c = GetParam();
  // Ends the case when the id is absent, before loadString would throw for it.
  ASSERT_NE(resources::findString(c.id), nullptr);
  EXPECT_STREQ(resources::findString(c.id), c.text);
  EXPECT_EQ(resources::loadString(c.id), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StringTableTest,
    ::testing::Values(
        StringCase{text::kMultimediaNotInitialized, "Multimedia system did not initialize properly -- Closing"},
        StringCase{text::kApply, "~Apply"},
        StringCase{text::kNoFilters, "There are no audio format filters available -- Check installation"},
        StringCase{text::kOpenDialogTitle, "Open an audio file"}, StringCase{text::kStereo, "Stereo"},
        StringCase{text::kNoSampleRate, "You must select a sample rate"},
        StringCase{text::kDriveSpaceLow, "Warning - hard drive space is low!"},
        StringCase{text::kRecordingNotStarted, "The recording could not be started"},
        StringCase{text::kPlaybackNotStarted, "The sound card could not be set up for playback"},
        StringCase{text::kRecordingStoppedDiskFull,
                   "Recording stopped: the disk is full. The part recorded so far has been kept."},
        StringCase{text::kRecordingStoppedWriteFailed,
                   "Recording stopped: the recording could not be written to the disk. The part recorded so far "
                   "has been kept."},
        StringCase{text::kProgramName, "Orvella"}, StringCase{text::kRecording, "Recording"}));

// The parameterised cases run as Table/StringTableTest, so this plain test forms a suite of its
// own.
TEST(StringTableTest, IdsWithoutTextAreAbsent) {
  int present = 0;
  // Each comparison adds 0 or 1. The range holds 103 ids, so 44 texts leave 59 gaps, and a text
  // added or dropped in it changes the count.
  for (unsigned long id = 100; id <= 202; ++id) present += resources::findString(id) != nullptr;
  EXPECT_EQ(present, 44);
  for (unsigned long id : {0ul, 99ul, 114ul, 128ul, 169ul, 207ul, 14999ul, 65535ul})
    EXPECT_EQ(resources::findString(id), nullptr) << id;
  EXPECT_THROW(resources::loadString(114), IException);
}

}  // namespace
