#pragma once

#include <cstdint>
#include <vector>

namespace os {

struct SemWaiter;

// An event semaphore: posted or reset. It stays posted, waking every waiter,
// until someone resets it. Safe to use from any thread.
class EventSemaphore {
 public:
  explicit EventSemaphore(bool posted = false);
  ~EventSemaphore();
  EventSemaphore(const EventSemaphore&) = delete;
  EventSemaphore& operator=(const EventSemaphore&) = delete;

  // 0, or ErrorAlreadyPosted (the post still counts).
  int post();
  // 0, or ErrorAlreadyReset. postCount (optional) receives the posts since
  // the last reset.
  int reset(std::uint32_t* postCount = nullptr);
  // Waits until posted; timeoutMs < 0 waits forever. 0 or ErrorTimeout.
  int wait(long timeoutMs = -1);
  bool isPosted() const;

 private:
  friend class MuxWaitSemaphore;
  bool posted_;
  std::uint32_t postCount_ = 0;
  std::uint64_t postSequence_ = 0;  // when it last went from reset to posted
  std::vector<SemWaiter*> waiters_;
};

// A multiple-wait semaphore over event semaphores, waiting for any. When
// several entries are posted, waits report them in the order they were
// posted (each stays posted until its owner resets it).
class MuxWaitSemaphore {
 public:
  MuxWaitSemaphore() = default;
  ~MuxWaitSemaphore();
  MuxWaitSemaphore(const MuxWaitSemaphore&) = delete;
  MuxWaitSemaphore& operator=(const MuxWaitSemaphore&) = delete;

  void add(EventSemaphore* sem, std::uint32_t userValue);
  // 0, or ErrorInvalidHandle when the semaphore is not an entry.
  int remove(EventSemaphore* sem);
  void clear();
  std::size_t size() const;
  // Waits until any entry is posted and reports its user value.
  // 0, ErrorTimeout, or ErrorInvalidParameter when there are no entries.
  int waitAny(std::uint32_t* userValue, long timeoutMs = -1);

 private:
  struct Entry {
    EventSemaphore* sem;
    std::uint32_t user;
  };
  std::vector<Entry> entries_;
  std::vector<EventSemaphore*> watched_;  // the semaphores a wait is registered with
  bool watchedInUse_ = false;
};

}  // namespace os
