/*
 * Implements event semaphores, and the wait on several of them at once, with condition variables
 * under one shared mutex. A call that has to block puts a SemWaiter from its own stack into the
 * list of each semaphore it watches, sleeps, and takes it out again before returning. A post marks
 * the semaphore, numbers the change and notifies the listed waiters; waitAny compares those
 * numbers to report the earliest post first.
 */
#include "platform/os/Semaphore.h"

#include "platform/os/ErrorCodes.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace os {

// One lock guards every semaphore's state: posts are rare (one per audio
// buffer), and a single lock makes waiting on several semaphores simple.
namespace {
std::mutex& semLock() {
  static std::mutex lock;
  return lock;
}
std::uint64_t nextSequence = 0;
}  // namespace

struct SemWaiter {
  std::condition_variable cv;
};

namespace {

// Returns with the lock held again. A negative timeout waits without limit; 0 only tests the
// condition, as wait_for checks it before sleeping. A post found at the deadline still counts as
// success.
template <typename Ready>
int waitOn(std::unique_lock<std::mutex>& lock, SemWaiter& waiter, long timeoutMs, Ready ready) {
  if (timeoutMs < 0) {
    waiter.cv.wait(lock, ready);
    return NoError;
  }
  return waiter.cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready) ? NoError : ErrorTimeout;
}

void unregister(std::vector<SemWaiter*>& list, SemWaiter* waiter) {
  list.erase(std::remove(list.begin(), list.end(), waiter), list.end());
}

}  // namespace

EventSemaphore::EventSemaphore(bool posted) : posted_(posted) {
  if (posted) postSequence_ = ++nextSequence;
}

EventSemaphore::~EventSemaphore() = default;

int EventSemaphore::post() {
  std::lock_guard<std::mutex> lock(semLock());
  ++postCount_;
  // A repeated post keeps the first sequence number, and so its place in waitAny's order. Three
  // posts without a reset leave the count at 3.
  if (posted_) return ErrorAlreadyPosted;
  posted_ = true;
  postSequence_ = ++nextSequence;
  // Each waiter has a condition variable of its own, so notify_one reaches its one thread. The
  // lock held here keeps the SemWaiter alive, since its thread needs the lock to leave the wait.
  for (SemWaiter* w : waiters_) w->cv.notify_one();
  return NoError;
}

int EventSemaphore::reset(std::uint32_t* postCount) {
  std::lock_guard<std::mutex> lock(semLock());
  if (postCount) *postCount = postCount_;
  postCount_ = 0;
  if (!posted_) return ErrorAlreadyReset;
  posted_ = false;
  return NoError;
}

int EventSemaphore::wait(long timeoutMs) {
  std::unique_lock<std::mutex> lock(semLock());
  if (posted_) return NoError;
  SemWaiter waiter;
  waiters_.push_back(&waiter);
  int rc = waitOn(lock, waiter, timeoutMs, [this] { return posted_; });
  unregister(waiters_, &waiter);
  return rc;
}

bool EventSemaphore::isPosted() const {
  std::lock_guard<std::mutex> lock(semLock());
  return posted_;
}

MuxWaitSemaphore::~MuxWaitSemaphore() = default;

void MuxWaitSemaphore::add(EventSemaphore* sem, std::uint32_t userValue) {
  std::lock_guard<std::mutex> lock(semLock());
  entries_.push_back({sem, userValue});
}

int MuxWaitSemaphore::remove(EventSemaphore* sem) {
  std::lock_guard<std::mutex> lock(semLock());
  auto it = std::find_if(entries_.begin(), entries_.end(), [sem](const Entry& e) { return e.sem == sem; });
  if (it == entries_.end()) return ErrorInvalidHandle;
  entries_.erase(it);
  return NoError;
}

void MuxWaitSemaphore::clear() {
  std::lock_guard<std::mutex> lock(semLock());
  entries_.clear();
}

std::size_t MuxWaitSemaphore::size() const {
  std::lock_guard<std::mutex> lock(semLock());
  return entries_.size();
}

int MuxWaitSemaphore::waitAny(std::uint32_t* userValue, long timeoutMs) {
  std::unique_lock<std::mutex> lock(semLock());
  if (entries_.empty()) return ErrorInvalidParameter;
  const Entry* found = nullptr;
  // With posts numbered 9 and 7 this picks 7. It scans again at each wake-up, so found points into
  // entries_ as they are then, and the lock held until the return keeps it valid.
  auto earliestPosted = [this, &found] {
    found = nullptr;
    for (const Entry& e : entries_)
      if (e.sem->posted_ && (!found || e.sem->postSequence_ < found->sem->postSequence_)) found = &e;
    return found != nullptr;
  };
  if (!earliestPosted()) {
    SemWaiter waiter;
    // The list of watched semaphores is kept from wait to wait, so that a
    // wait allocates nothing once each list has had its room (the mixer
    // waits here once per buffer). A second waiter meanwhile makes its own.
    std::vector<EventSemaphore*> own;
    std::vector<EventSemaphore*>& watched = watchedInUse_ ? own : watched_;
    watchedInUse_ = true;
    const bool usesKept = &watched == &watched_;
    watched.clear();
    for (const Entry& e : entries_) {
      watched.push_back(e.sem);
      e.sem->waiters_.push_back(&waiter);
    }
    int rc = waitOn(lock, waiter, timeoutMs, earliestPosted);
    // Comes before the look at rc, as a timeout must not leave pointers to this stack object
    // behind. It goes by the watched list because entries_ may have changed during the wait.
    for (EventSemaphore* sem : watched) unregister(sem->waiters_, &waiter);
    if (usesKept) watchedInUse_ = false;
    if (rc != NoError) return rc;
  }
  if (userValue) *userValue = found->user;
  return NoError;
}

}  // namespace os
