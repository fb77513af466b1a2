/*
 * Checks event semaphores and the wait over several of them, on one thread and across threads. An
 * event stays posted and counts its posts until it is reset, and the multiple wait hands back the
 * user value its entry was added with. The concurrent test uses that value as an index, so the
 * waiter can reset the very semaphore it was told about.
 */
#include "platform/os/ErrorCodes.h"
#include "platform/os/Semaphore.h"
#include "platform/os/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace {

TEST(EventSemaphore, PostResetAndTimeout) {
  os::EventSemaphore sem;
  EXPECT_EQ(sem.wait(10), os::ErrorTimeout);
  EXPECT_EQ(sem.post(), os::NoError);
  EXPECT_EQ(sem.post(), os::ErrorAlreadyPosted);
  EXPECT_EQ(sem.wait(), os::NoError);
  EXPECT_EQ(sem.wait(0), os::NoError) << "stays posted until reset";
  std::uint32_t count = 0;
  EXPECT_EQ(sem.reset(&count), os::NoError);
  // Both posts count, the one answered with ErrorAlreadyPosted included, and the waits take
  // nothing off.
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(sem.reset(), os::ErrorAlreadyReset);
  EXPECT_FALSE(sem.isPosted());
}

TEST(EventSemaphore, PostWakesWaiterOnAnotherThread) {
  os::EventSemaphore sem;
  std::atomic<bool> woke{false};
  os::Thread waiter;
  ASSERT_EQ(waiter.start([&] { woke = sem.wait() == os::NoError; }, 32 * 1024), os::NoError);
  // May come before the waiter reaches its wait; the event stays posted, so either order sets
  // woke.
  sem.post();
  waiter.join();
  EXPECT_TRUE(woke);
}

TEST(MuxWaitSemaphore, EmptyAndTimeout) {
  os::MuxWaitSemaphore mux;
  std::uint32_t user = 99;
  EXPECT_EQ(mux.waitAny(&user, 0), os::ErrorInvalidParameter);
  os::EventSemaphore a;
  mux.add(&a, 7);
  EXPECT_EQ(mux.waitAny(&user, 5), os::ErrorTimeout);
  a.post();
  EXPECT_EQ(mux.waitAny(&user, 5), os::NoError);
  EXPECT_EQ(user, 7u);
  EXPECT_EQ(mux.remove(&a), os::NoError);
  EXPECT_EQ(mux.remove(&a), os::ErrorInvalidHandle);
}

// Buffers are refilled in the order they finished: with many posts from
// several threads racing a waiter, each wait reports the earliest posted
// entry that has not been reset yet.
TEST(MuxWaitSemaphore, ReportsEntriesInPostingOrderUnderConcurrentPosts) {
  constexpr int kEntries = 64;
  constexpr int kPosters = 4;
  // Held by pointer so that the addresses given to mux stay put while the vector grows.
  std::vector<std::unique_ptr<os::EventSemaphore>> sems;
  os::MuxWaitSemaphore mux;
  for (int k = 0; k < kEntries; ++k) {
    sems.push_back(std::make_unique<os::EventSemaphore>());
    mux.add(sems.back().get(), static_cast<std::uint32_t>(k));
  }
  std::mutex orderLock;
  std::vector<std::uint32_t> posted;
  std::vector<std::uint32_t> reported;
  os::Thread waiter;
  ASSERT_EQ(waiter.start(
                [&] {
                  for (int n = 0; n < kEntries; ++n) {
                    std::uint32_t k = 0;
                    ASSERT_EQ(mux.waitAny(&k, 5000), os::NoError);
                    reported.push_back(k);
                    // Without the reset this entry would stay the earliest posted one and be
                    // reported again.
                    sems[k]->reset();
                  }
                },
                32 * 1024),
            os::NoError);
  std::vector<std::unique_ptr<os::Thread>> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.push_back(std::make_unique<os::Thread>());
    posters.back()->start(
        [&, p] {
          // Each poster steps through its own share: p = 1 posts 1, 5, 9 and so on to 61, so no
          // entry is posted twice.
          for (int k = p; k < kEntries; k += kPosters) {
            // Covers the post and its record together; otherwise another poster could slip between
            // them and posted would not show the true order.
            std::lock_guard<std::mutex> lock(orderLock);
            sems[k]->post();
            posted.push_back(static_cast<std::uint32_t>(k));
          }
        },
        32 * 1024);
  }
  for (auto& t : posters) t->join();
  waiter.join();
  EXPECT_EQ(reported, posted);
}

}  // namespace
