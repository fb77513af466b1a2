#include "engine/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <memory>
#include <vector>

namespace {

// A job that holds its worker until released, so tests control who is busy.
class GateJob : public IThreadFn {
 public:
  void run() override {
    runs.fetch_add(1);
    running.fetch_add(1);
    started.post();
    gate.wait();
    running.fetch_sub(1);
  }
  void waitStarted() { ASSERT_EQ(started.wait(5000), 0); }
  void release() { gate.post(); }
  std::atomic<int> runs{0};
  std::atomic<int> running{0};
  os::EventSemaphore started;
  os::EventSemaphore gate;
};

class ThreadPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = ThreadPool::instance();
    pool_->init(3, 5);
  }
  void TearDown() override {
    for (auto& job : jobs_) job->release();
    delete pool_;
  }
  GateJob& job(std::size_t i) {
    while (jobs_.size() <= i) jobs_.push_back(std::make_unique<GateJob>());
    return *jobs_[i];
  }
  bool runsOn(GateJob& j, int member) { return pool_->member(member)->job() == &j; }
  // Waits until the worker has finished and counts as idle again.
  void waitIdle(int member) {
    for (int i = 0; i < 5000 && !pool_->member(member)->isIdle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ThreadPool* pool_ = nullptr;
  std::vector<std::unique_ptr<GateJob>> jobs_;
};

TEST_F(ThreadPoolTest, JobsTakeIdleWorkersInOrderThenGrowThenQueue) {
  // A second start keeps the workers there are.
  pool_->init(3, 5);
  EXPECT_EQ(pool_->memberCount(), 3);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pool_->submit(&job(i)), 0);
  for (int i = 0; i < 3; ++i) {
    job(i).waitStarted();
    EXPECT_TRUE(runsOn(job(i), i)) << "job " << i;
  }
  ASSERT_EQ(pool_->submit(&job(3)), 0);
  ASSERT_EQ(pool_->submit(&job(4)), 0);
  EXPECT_EQ(pool_->memberCount(), 5);
  job(3).waitStarted();
  job(4).waitStarted();
  EXPECT_TRUE(runsOn(job(3), 3));
  EXPECT_TRUE(runsOn(job(4), 4));
  ASSERT_EQ(pool_->submit(&job(5)), 0);
  EXPECT_EQ(pool_->memberCount(), 5) << "never more than the maximum";
  EXPECT_EQ(pool_->waitingCount(), 1);
  EXPECT_EQ(job(5).runs.load(), 0);
}

TEST_F(ThreadPoolTest, ResubmittingARunningJob) {
  GateJob& shared = job(0);
  ASSERT_EQ(pool_->submit(&shared), 0);
  shared.waitStarted();
  // Worker 1 runs it, worker 2 is idle: refused.
  EXPECT_EQ(pool_->submit(&shared), -1);
  shared.release();
  waitIdle(0);

  // Workers 1 and 2 busy with others, worker 3 runs the shared job.
  GateJob& shared2 = job(1);
  ASSERT_EQ(pool_->submit(&job(2)), 0);
  ASSERT_EQ(pool_->submit(&job(3)), 0);
  ASSERT_EQ(pool_->submit(&shared2), 0);
  shared2.waitStarted();
  ASSERT_TRUE(runsOn(shared2, 2));
  job(2).release();
  job(3).release();
  waitIdle(0);
  waitIdle(1);
  shared2.started.reset();
  // Worker 1 comes before the busy worker 3, so it gets the job too.
  EXPECT_EQ(pool_->submit(&shared2), 0);
  shared2.waitStarted();
  EXPECT_EQ(shared2.running.load(), 2);
  EXPECT_TRUE(runsOn(shared2, 0));
}

TEST_F(ThreadPoolTest, RingHoldsTenAndStartsTheOldestWhenAWorkerFinishes) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(pool_->submit(&job(i)), 0);
  for (int i = 0; i < 5; ++i) job(i).waitStarted();
  for (int i = 5; i < 16; ++i) {
    bool dropped = true;
    EXPECT_EQ(pool_->submit(&job(i), &dropped), 0);
    EXPECT_EQ(dropped, i == 15) << i;  // told apart for submitters that must offer it again
  }
  EXPECT_EQ(pool_->waitingCount(), 10);
  job(2).release();
  job(5).waitStarted();
  EXPECT_TRUE(runsOn(job(5), 2));
  EXPECT_EQ(pool_->waitingCount(), 9);
  // Drain everything: the 11th waiting job (index 15) was dropped.
  for (int i = 0; i < 16; ++i) job(i).release();
  for (int i = 6; i < 15; ++i) job(i).waitStarted();
  for (int m = 0; m < 5; ++m) waitIdle(m);
  EXPECT_EQ(job(15).runs.load(), 0);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(job(i).runs.load(), 1) << i;
}

}  // namespace
