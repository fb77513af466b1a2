#include "platform/base/IException.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct StringCase {
  unsigned long id;
  const char* text;
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << "string" << c.id; }

class StringTableTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringTableTest, LooksTextsUpById) {
  const StringCase& c = GetParam();
  ASSERT_NE(resources::findString(c.id), nullptr);
  EXPECT_STREQ(resources::findString(c.id), c.text);
  EXPECT_EQ(resources::loadString(c.id), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StringTableTest,
    ::testing::Values(StringCase{100, "Multimedia system did not initialize properly -- Closing"},
                      StringCase{108, "~Apply"},
                      StringCase{112, "There are no audio format filters available -- Check installation"},
                      StringCase{127, "Open an audio file"}, StringCase{153, "Stereo"},
                      StringCase{168, "You must select a sample rate"},
                      StringCase{202, "Warning - hard drive space is low!"}, StringCase{15000, "Orvella"},
                      StringCase{16200, "Recording"}));

TEST(StringTableTest, IdsWithoutTextAreAbsent) {
  int present = 0;
  for (unsigned long id = 100; id <= 202; ++id) present += resources::findString(id) != nullptr;
  EXPECT_EQ(present, 44);
  for (unsigned long id : {0ul, 99ul, 114ul, 128ul, 169ul, 203ul, 14999ul, 65535ul})
    EXPECT_EQ(resources::findString(id), nullptr) << id;
  EXPECT_THROW(resources::loadString(114), IException);
}

}  // namespace
