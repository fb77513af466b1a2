// Debug builds abort on an allocation inside a NoAllocationGuard scope, on
// the thread that holds it only; release and sanitizer builds check nothing.

#include "platform/os/NoAllocationGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Out of the optimiser's sight, so that no allocation below is elided.
std::vector<int>* volatile kept = nullptr;

void allocate() {
  auto* v = new std::vector<int>(64);
  kept = v;
  delete kept;
  kept = nullptr;
}

class NoAllocationGuardTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!os::NoAllocationGuard::checks) GTEST_SKIP() << "the guard checks in debug builds without a sanitizer only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(NoAllocationGuardTest, AllocationInsideTheScopeAborts) {
  EXPECT_DEATH(
      {
        const os::NoAllocationGuard guard;
        allocate();
      },
      "allocation inside a NoAllocationGuard scope");
  // The outer scope still holds when an inner one has ended.
  EXPECT_DEATH(
      {
        const os::NoAllocationGuard outer;
        { const os::NoAllocationGuard inner; }
        allocate();
      },
      "allocation inside a NoAllocationGuard scope");
}

TEST_F(NoAllocationGuardTest, OtherThreadsAndLaterCodeAllocateFreely) {
  std::atomic<int> step{0};
  std::thread other([&] {
    while (step.load() != 1) std::this_thread::yield();
    allocate();  // while the test's thread holds its scope
    step = 2;
  });
  {
    const os::NoAllocationGuard guard;
    step = 1;
    while (step.load() != 2) std::this_thread::yield();
  }
  other.join();
  allocate();
}

}  // namespace
