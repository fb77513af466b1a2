/*
 * Feeds each malformed fixture through the whole reading path of the filter: identify, open, read,
 * seek, clone and close. The fixture carries the number of bytes it may present at most, and every
 * read is held against that limit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/filters/default/FilterModule.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

class DefaultFilterMalformed : public ::testing::TestWithParam<fixtures::MalformedFile> {};

// Through the filter a broken file is either not understood and does not
// open, or it opens and its reads and its clone's reads stay within the data.
TEST_P(DefaultFilterMalformed, IsRejectedOrReadsOnlyRealData) {
  const fixtures::MalformedFile& file = GetParam();
  const FilterModule& f = defaultFilter();
  testsupport::TempFolder dir;
  const std::string path = dir.path(file.name);
  ASSERT_TRUE(fixtures::writeBytes(path, file.bytes));

  const bool understood = f.understandsFileFormat(path.c_str()) == 1;
  const OpenedInput in = openInput(path);
  // Identifying and opening must agree; a file refused by both has passed.
  ASSERT_EQ(understood, in.handle != nullptr);
  if (!in.handle) return;
  EXPECT_LE(in.length, file.maxPresentedBytes);
  // Turns bytes into samples: 100 bytes allow 50 samples at 16 bits and 100 at 8 bits.
  const size_t maxSamples = static_cast<size_t>(file.maxPresentedBytes) * 8 / in.bitsPerSample;
  EXPECT_LE(readAllSamples(in.handle, 1000).size(), maxSamples);
  // The limit stays that of the whole file, so this catches a read running past the end after a
  // seek, not a wrong position.
  f.seek(in.handle, in.length / 2);
  EXPECT_LE(readAllSamples(in.handle, 1000).size(), maxSamples);
  void* copy = f.clone(in.handle, path.c_str());
  EXPECT_LE(readAllSamples(copy, 333).size(), maxSamples);
  f.debug(copy);
  EXPECT_EQ(f.closeFilterInput(copy), 0);
  EXPECT_EQ(f.closeFilterInput(in.handle), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, DefaultFilterMalformed, ::testing::ValuesIn(fixtures::malformedFiles()),
                         [](const auto& info) { return fixtures::testNameOf(info.param); });

}  // namespace
