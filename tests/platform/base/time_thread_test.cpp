/*
 * Pins down IMMTime, a 32-bit count of three units per millisecond with an unset state, and the
 * start, wait and restart of IThread. A table covers the conversion from milliseconds, and the
 * tests after it build on that conversion for sums that wrap and for unset operands.
 */
#include "platform/base/IException.h"
#include "platform/base/IMMTime.h"
#include "platform/base/IThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct FromMilliseconds {
  std::uint32_t ms;
  bool valid;
  std::uint32_t count;
  std::uint32_t back;  // milliseconds()
};

void PrintTo(const FromMilliseconds& c, std::ostream* os) { *os << c.ms << "ms"; }

class IMMTimeFromMilliseconds : public ::testing::TestWithParam<FromMilliseconds> {};

TEST_P(IMMTimeFromMilliseconds, FollowsTheCountRules) {
  const FromMilliseconds& c = GetParam();
  const IMMTime t = IMMTime::fromMilliseconds(c.ms);
  EXPECT_EQ(t.isValid(), c.valid);
  EXPECT_EQ(t.count(), c.count);
  EXPECT_EQ(t.milliseconds(), c.back);
}

// 500 ms gives 1500. 1431655764 * 3 = 4294967292 still fits, the next value would give 4294967295
// and yields an unset time, and larger ones overflow to a valid 0, except 0xFFFFFFFF, which is
// unset.
INSTANTIATE_TEST_SUITE_P(
    Limits, IMMTimeFromMilliseconds,
    ::testing::Values(FromMilliseconds{0, true, 0, 0}, FromMilliseconds{1, true, 3, 1},
                      FromMilliseconds{500, true, 1500, 500}, FromMilliseconds{3723999, true, 11171997, 3723999},
                      FromMilliseconds{1431655764, true, 4294967292u, 1431655764},
                      FromMilliseconds{1431655765, false, 0, 0},  // the count would be all ones
                      FromMilliseconds{1431655766, true, 0, 0}, FromMilliseconds{0xFFFFFFFEu, true, 0, 0},
                      FromMilliseconds{0xFFFFFFFFu, false, 0, 0}));

TEST(IMMTimeTest, SumAndDifferenceWorkOnTheCountsModulo2To32) {
  const IMMTime a = IMMTime::fromMilliseconds(1000);
  const IMMTime b = IMMTime::fromMilliseconds(3000);
  EXPECT_EQ((b - a).milliseconds(), 2000u);
  EXPECT_EQ((a + b).count(), 12000u);
  // 3000 - 9000 wraps to 4294961296, and the difference still counts as valid.
  EXPECT_EQ((a - b).count(), static_cast<std::uint32_t>(3000u - 9000u));
  EXPECT_TRUE((a - b).isValid());
  const IMMTime top = IMMTime::fromMilliseconds(IMMTime::largestMilliseconds);
  EXPECT_EQ((top + IMMTime::fromMilliseconds(2)).count(), 2u);  // 4294967292 + 6 wraps
  // A count of all ones reads back as 0 ms: (count + 1) wraps in 32 bits.
  const IMMTime allOnes = top + IMMTime::fromMilliseconds(1);
  // Addition reaches the count that fromMilliseconds refuses: 4294967292 + 3 = 4294967295.
  EXPECT_EQ(allOnes.count(), 0xFFFFFFFFu);
  EXPECT_EQ(allOnes.milliseconds(), 0u);
}

TEST(IMMTimeTest, AnUnsetTimeIsZeroAndMakesUnsetSumsAndDifferences) {
  const IMMTime unset;
  const IMMTime t = IMMTime::fromMilliseconds(10);
  EXPECT_FALSE(unset.isValid());
  EXPECT_EQ(unset.milliseconds(), 0u);
  for (const IMMTime& r : {unset + t, t + unset, t - unset, unset - t}) {
    EXPECT_FALSE(r.isValid());
    EXPECT_EQ(r.milliseconds(), 0u);
  }
  // std::atomic accepts only trivially copyable types, so a custom copy constructor in IMMTime
  // would stop this from compiling.
  std::atomic<IMMTime> shared{t};
  EXPECT_TRUE(shared.is_lock_free());
  EXPECT_EQ(shared.load(), t);
}

TEST(IThreadTest, RunsAJobOnItsOwnThreadAndRefusesASecondStart) {
  struct Job : IThreadFn {
    std::atomic<unsigned long> ranOn{0};
    void run() override { ranOn = IThread::currentId(); }
  } job;
  // Declared after job and so destroyed before it: the last start is still pending at the end of
  // the test, and the job must exist until the thread's destructor has waited.
  IThread thread;
  EXPECT_FALSE(thread.isStarted());
  thread.start(job);
  // The job may have finished by now, but the thread counts as started until it is waited for, so
  // the exception does not depend on timing.
  EXPECT_THROW(thread.start(job), IException);
  thread.waitForThread();
  EXPECT_FALSE(thread.isStarted());
  EXPECT_NE(job.ranOn.load(), 0u);
  EXPECT_NE(job.ranOn.load(), IThread::currentId());
  // Once ended it may run again; the destructor waits for it.
  thread.start(job);
}

}  // namespace
