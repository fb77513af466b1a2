/*
 * Runs a std::function on a POSIX thread with a minimum stack size. start keeps the body in the
 * object and hands the object's address to the trampoline, so the Thread must outlive the run; the
 * destructor sees to that by joining.
 */
#include "platform/os/Thread.h"

#include "platform/os/ErrorCodes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

#include <sys/syscall.h>

namespace os {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kStackFloor = 4u << 20;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr std::size_t kStackFloor = 4u << 20;
#else
constexpr std::size_t kStackFloor = 256u << 10;
#endif
#else
constexpr std::size_t kStackFloor = 256u << 10;
#endif

}  // namespace

// Rounds up to whole pages. With 4096-byte pages and the 256 KiB floor, a request of 100000 gives
// 262144 and one of 300000 gives 303104.
std::size_t Thread::effectiveStackSize(std::size_t requested) {
  std::size_t size = std::max({requested, kStackFloor, static_cast<std::size_t>(PTHREAD_STACK_MIN)});
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (size + page - 1) / page * page;
}

Thread::~Thread() {
  if (started_) join();
}

void* Thread::trampoline(void* self) {
  static_cast<Thread*>(self)->body_();
  return nullptr;
}

int Thread::start(std::function<void()> body, std::size_t stackBytes) {
  if (started_ || !body) return ErrorInvalidParameter;
  body_ = std::move(body);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, effectiveStackSize(stackBytes));
  int rc = pthread_create(&handle_, &attr, &Thread::trampoline, this);
  pthread_attr_destroy(&attr);
  // pthread_create returns its error and does not set errno. Codes other than EAGAIN are passed on
  // as they are.
  if (rc != 0) return rc == EAGAIN ? ErrorNotEnoughMemory : rc;
  started_ = true;
  return NoError;
}

int Thread::join() {
  if (!started_) return ErrorInvalidHandle;
  pthread_join(handle_, nullptr);
  started_ = false;
  // Releases whatever the body captured; after this the object can be started again.
  body_ = nullptr;
  return NoError;
}

unsigned long Thread::currentId() {
  return static_cast<unsigned long>(syscall(SYS_gettid));
}

}  // namespace os
