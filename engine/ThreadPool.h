#pragma once

#include "platform/os/Semaphore.h"
#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"
#include "platform/base/IThread.h"

#include <atomic>
#include <mutex>
#include <vector>

// One worker of the pool: waits for a job, runs it, tells its observers.
// Made and deleted by the pool; the job belongs to its submitter.
class ThreadPoolMember : public IStandardNotifier {
 public:
  static const INotificationId jobComplete;  // raised on the worker thread

  ThreadPoolMember();
  ~ThreadPoolMember() override;  // waits for a running job to finish

  void post(IThreadFn* job);
  IThreadFn* job() const { return job_.load(std::memory_order_acquire); }
  bool isBusy() const { return busy_.load(std::memory_order_acquire) != 0; }
  // Idle means no job handed over and none running, so two quick submits
  // never hand the same worker two jobs.
  bool isIdle() const { return !isBusy() && job() == nullptr; }

 private:
  void threadLoop();

  IThread thread_;
  os::EventSemaphore wakeEvent_;
  std::atomic<int> running_{1};
  std::atomic<int> busy_{0};
  std::atomic<IThreadFn*> job_{nullptr};
};

// Runs the user interface's long jobs (waveform renders) on worker threads.
// submit is called on the window thread and, through jobCompleted, on the
// workers; one pool lock serialises them.
class ThreadPool : public IObserver {
 public:
  static constexpr int kRingSize = 11;  // holds at most 10 waiting jobs

  // The process's pool, made empty on first use; deleting it ends it, and a
  // later call makes a new one.
  static ThreadPool* instance();

  ~ThreadPool() override;

  // Starts the workers; a second call, while it has workers, does nothing.
  void init(int initialCount, int maxCount);
  // 0, or -1 when a busy worker ahead of the first idle one runs this job.
  // A job that finds every worker busy waits in the ring, or is dropped
  // when the ring is full; `dropped`, when given, tells which, so that a
  // submitter that must not lose its job can offer it again later.
  int submit(IThreadFn* job, bool* dropped = nullptr);

  int memberCount() const;
  ThreadPoolMember* member(int index) const;
  int waitingCount() const;

 protected:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  ThreadPool() = default;
  void jobCompleted(const INotificationEvent& event);
  int submitLocked(IThreadFn* job, bool* dropped);
  ThreadPoolMember* addMember();

  struct JobRing {
    IThreadFn* items[kRingSize] = {};
    int writeIndex = 0;
    int readIndex = 0;
    int size = kRingSize;
    int count = 0;
  };

  mutable std::mutex lock_;
  int initialCount_ = 0;
  int maxCount_ = 0;
  int memberCount_ = 0;
  JobRing jobRing_;
  std::vector<ThreadPoolMember*> members_;
};
