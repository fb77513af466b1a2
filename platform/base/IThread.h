#pragma once

#include "platform/os/Thread.h"

#include <cstddef>
#include <functional>

// A job for a thread: the thread calls run. Owned by whoever made it.
class IThreadFn {
 public:
  virtual ~IThreadFn() = default;
  virtual void run() = 0;
};

// A thread of the class library, without a message queue of its own until it
// makes a window. Made and waited for by one owner thread.
class IThread {
 public:
  // The requested stack; the control-program layer raises it where Linux needs more.
  static constexpr std::size_t defaultStackSize = 64 * 1024;

  IThread() = default;
  ~IThread();  // waits for a running thread
  IThread(const IThread&) = delete;
  IThread& operator=(const IThread&) = delete;

  // Runs fn.run() on a new thread; fn is not owned and must outlive the run.
  // Raises IException when a thread already runs or none can be created.
  void start(IThreadFn& fn, std::size_t stackBytes = defaultStackSize);
  void start(std::function<void()> body, std::size_t stackBytes = defaultStackSize);

  // Waits until the thread has ended; nothing when none was started.
  void waitForThread();
  bool isStarted() const { return thread_.started(); }

  // The id of the calling thread, unique among live threads.
  static unsigned long currentId() { return os::Thread::currentId(); }

 private:
  os::Thread thread_;
};
