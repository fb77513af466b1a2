#pragma once

#include <cstddef>
#include <functional>
#include <pthread.h>

namespace os {

// A thread with a requested stack size. The requested size is a minimum:
// the layer never goes below a size that is safe on Linux (and larger
// under the sanitizers, which need much more stack).
class Thread {
 public:
  Thread() = default;
  ~Thread();  // waits for the thread when it is still running
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Returns 0, or an error code when the thread could not be created.
  int start(std::function<void()> body, std::size_t stackBytes);
  // Waits until the thread has ended; 0, or ErrorInvalidHandle when none runs.
  int join();
  bool started() const { return started_; }
  // The id of the calling thread, unique among live threads.
  static unsigned long currentId();

  static std::size_t effectiveStackSize(std::size_t requested);

 private:
  static void* trampoline(void* self);
  std::function<void()> body_;
  pthread_t handle_{};
  bool started_ = false;
};

}  // namespace os
