#include "engine/ThreadPool.h"

const INotificationId ThreadPoolMember::jobComplete = "ThreadPoolMember::jobComplete";

ThreadPoolMember::ThreadPoolMember() {
  enableNotification();
  thread_.start([this] { threadLoop(); });
}

ThreadPoolMember::~ThreadPoolMember() {
  running_.store(0, std::memory_order_release);
  wakeEvent_.post();
  thread_.waitForThread();
}

void ThreadPoolMember::post(IThreadFn* job) {
  job_.store(job, std::memory_order_release);
  wakeEvent_.post();
}

void ThreadPoolMember::threadLoop() {
  while (running_.load(std::memory_order_acquire)) {
    wakeEvent_.wait();
    if (!running_.load(std::memory_order_acquire)) break;
    busy_.store(1, std::memory_order_release);
    if (IThreadFn* job = job_.load(std::memory_order_acquire)) job->run();
    job_.store(nullptr, std::memory_order_release);
    wakeEvent_.reset();
    busy_.store(0, std::memory_order_release);
    notifyObservers(jobComplete);
  }
}

namespace {
std::mutex instanceLock;
ThreadPool* processPool = nullptr;
}  // namespace

ThreadPool* ThreadPool::instance() {
  std::lock_guard<std::mutex> guard(instanceLock);
  if (!processPool) processPool = new ThreadPool;
  return processPool;
}

ThreadPool::~ThreadPool() {
  std::vector<ThreadPoolMember*> members;
  {
    std::lock_guard<std::mutex> guard(lock_);
    members.swap(members_);
  }
  // Stop observing first (it waits for a completion being delivered), so no
  // worker calls back into a pool that is going away; then end each worker.
  for (ThreadPoolMember* member : members) stopHandlingNotificationsFor(*member);
  for (ThreadPoolMember* member : members) delete member;
  std::lock_guard<std::mutex> guard(instanceLock);
  if (processPool == this) processPool = nullptr;
}

ThreadPoolMember* ThreadPool::addMember() {
  auto* member = new ThreadPoolMember;
  handleNotificationsFor(*member);
  members_.push_back(member);
  return member;
}

void ThreadPool::init(int initialCount, int maxCount) {
  std::lock_guard<std::mutex> guard(lock_);
  // Once: a second start of the program's frame in one process keeps the
  // workers it has rather than adding more.
  if (!members_.empty()) return;
  initialCount_ = initialCount;
  maxCount_ = maxCount;
  memberCount_ = initialCount;
  for (int i = 0; i < initialCount; ++i) addMember();
}

int ThreadPool::submit(IThreadFn* job, bool* dropped) {
  std::lock_guard<std::mutex> guard(lock_);
  return submitLocked(job, dropped);
}

int ThreadPool::submitLocked(IThreadFn* job, bool* dropped) {
  if (dropped) *dropped = false;
  for (ThreadPoolMember* member : members_) {
    if (member->isIdle()) {
      member->post(job);
      return 0;
    }
    if (member->job() == job) return -1;
  }
  if (memberCount_ < maxCount_) {
    addMember()->post(job);
    ++memberCount_;
    return 0;
  }
  JobRing& ring = jobRing_;
  bool full = ring.writeIndex + 1 == ring.readIndex || (ring.writeIndex + 1 == ring.size && ring.readIndex == 0);
  if (!full) {
    ring.items[ring.writeIndex] = job;
    if (++ring.writeIndex == ring.size) ring.writeIndex = 0;
    ++ring.count;
  } else if (dropped) {
    *dropped = true;
  }
  return 0;
}

IObserver& ThreadPool::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() == ThreadPoolMember::jobComplete) jobCompleted(event);
  return *this;
}

// The waiting job is submitted under the same lock hold that took it from
// the ring, so a submit from another thread cannot fill the ring in between
// and have it dropped: at worst it goes back into the place it left.
void ThreadPool::jobCompleted(const INotificationEvent&) {
  std::lock_guard<std::mutex> guard(lock_);
  JobRing& ring = jobRing_;
  IThreadFn* next = nullptr;
  if (ring.count > 0) {
    if (ring.readIndex == ring.size) ring.readIndex = 0;
    if (ring.readIndex != ring.writeIndex) {
      next = ring.items[ring.readIndex++];
      --ring.count;
    }
  }
  if (next) submitLocked(next, nullptr);
}

int ThreadPool::memberCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return memberCount_;
}

ThreadPoolMember* ThreadPool::member(int index) const {
  std::lock_guard<std::mutex> guard(lock_);
  return index >= 0 && index < static_cast<int>(members_.size()) ? members_[index] : nullptr;
}

int ThreadPool::waitingCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return jobRing_.count;
}
