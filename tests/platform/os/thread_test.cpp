/*
 * Runs short bodies on os threads and checks the start and join codes, the thread ids and the
 * critical section. The guards name no lock object, so guards on different threads must meet on
 * the same one.
 */
#include "platform/os/CriticalSection.h"
#include "platform/os/ErrorCodes.h"
#include "platform/os/Thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(Thread, RunsBodyAndJoins) {
  os::Thread thread;
  EXPECT_EQ(thread.join(), os::ErrorInvalidHandle);
  unsigned long id = 0;
  ASSERT_EQ(thread.start([&] { id = os::Thread::currentId(); }, 32 * 1024), os::NoError);
  EXPECT_EQ(thread.start([] {}, 0), os::ErrorInvalidParameter) << "already running";
  EXPECT_EQ(thread.join(), os::NoError);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, os::Thread::currentId());
  EXPECT_GE(os::Thread::effectiveStackSize(32 * 1024), 32u * 1024);
  EXPECT_GE(os::Thread::effectiveStackSize(8u << 20), 8u << 20);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  long counter = 0;
  std::vector<std::unique_ptr<os::Thread>> threads;
  for (int t = 0; t < 4; ++t) {
    threads.push_back(std::make_unique<os::Thread>());
    threads.back()->start(
        [&] {
          for (int i = 0; i < 10000; ++i) {
            os::CritSecGuard outer;
            // Taken while outer is held by the same thread, so a lock that is not recursive would
            // hang here.
            os::CritSecGuard inner;
            ++counter;
          }
        },
        32 * 1024);
  }
  for (auto& t : threads) t->join();
  // 4 threads of 10000 rounds each; counter is a plain long, so only the guards keep updates from
  // being lost.
  EXPECT_EQ(counter, 40000);
}

}  // namespace
