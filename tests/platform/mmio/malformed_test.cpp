/*
 * Writes deliberately broken sound files to a temporary folder one at a time and takes them
 * through identify, open, header, read, seek and close. The limit that comes with a file bounds
 * both the length its header presents and the bytes its reads deliver. A file that is refused ends
 * the test early, once identify and open agree.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/mmio/Mmio.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

class MmioMalformed : public ::testing::TestWithParam<fixtures::MalformedFile> {};

// A broken file either fails at identify and open alike, or opens and reads
// no more than the data that is really there, ending cleanly.
TEST_P(MmioMalformed, FailsOrReadsOnlyRealData) {
  const fixtures::MalformedFile& file = GetParam();
  testsupport::TempFolder dir;
  const std::string path = dir.path(file.name);
  ASSERT_TRUE(fixtures::writeBytes(path, file.bytes));

  MMFORMATINFO format {};
  const bool identified = mmioIdentifyFile(path.c_str(), nullptr, &format, nullptr, 0, 0) == MMIO_SUCCESS;
  const HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  ASSERT_EQ(identified, h != 0);
  if (!h) return;

  MMAUDIOHEADER header {};
  ASSERT_EQ(mmioGetHeader(h, &header, sizeof header, nullptr, 0, 0), MMIO_SUCCESS);
  EXPECT_GE(header.usChannels, 1);
  EXPECT_GE(header.ulSamplesPerSec, 1u);
  EXPECT_LE(header.ulAudioLengthInBytes, file.maxPresentedBytes);

  // An odd size makes reads stop inside 16-bit samples. The second round repeats the count after a
  // seek back to 0.
  std::vector<char> buffer(333);
  int64_t total = 0;
  for (int round = 0; round < 2; ++round) {
    total = 0;
    for (int32_t n; (n = mmioRead(h, buffer.data(), static_cast<int32_t>(buffer.size()))) > 0;) {
      total += n;
      ASSERT_LE(total, file.maxPresentedBytes);
    }
    EXPECT_EQ(mmioSeek(h, 0, MMIO_SEEK_SET), 0);
  }
  // The total is now the second round's count, so the target lies halfway into the data, or at 0
  // for an empty file.
  EXPECT_EQ(mmioSeek(h, total / 2, MMIO_SEEK_SET) >= 0, true);
  EXPECT_EQ(mmioClose(h, 0), MMIO_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Files, MmioMalformed, ::testing::ValuesIn(fixtures::malformedFiles()),
                         [](const auto& info) { return fixtures::testNameOf(info.param); });

}  // namespace
