#include "platform/base/MessageQueue.h"

#include "platform/base/IWindow.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace msgqueue {
namespace {

struct Message {
  HWND hwnd;
  unsigned long msg;
  std::uintptr_t mp1;
  std::uintptr_t mp2;
};

// A ring that grows when full and never shrinks, so that posting settles
// into allocating nothing.
class ThreadQueue {
 public:
  // Made by the thread whose queue it is.
  ThreadQueue() : owner_(std::this_thread::get_id()) {}

  void post(const Message& message) {
    std::lock_guard<std::mutex> guard(lock_);
    if (count_ == ring_.size()) grow();
    ring_[(head_ + count_) % ring_.size()] = message;
    ++count_;
    ++posted_;
    // A pending wake may come after events this thread posts now (another
    // thread's wake goes another way): the owner's posts always wake.
    if (!wakePending_ || std::this_thread::get_id() == owner_) {
      wakePending_ = true;
      if (waker_) waker_->wake(posted_);
    }
    available_.notify_one();
  }

  // One message at a time: while more wait, a wake stays pending, so that a
  // loop nested in this message's handler (a modal box) goes on with them.
  bool take(Message& message) {
    std::lock_guard<std::mutex> guard(lock_);
    if (count_ == 0) {
      wakePending_ = false;
      return false;
    }
    message = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    if (count_ == 0) wakePending_ = false;
    else if (waker_) waker_->wake(0);
    return true;
  }

  bool wait(long timeoutMs) {
    std::unique_lock<std::mutex> guard(lock_);
    return available_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return count_ > 0; });
  }

  void setWaker(Waker* waker) {
    std::lock_guard<std::mutex> guard(lock_);
    waker_ = waker;
    wakePending_ = count_ > 0;
    if (waker_ && wakePending_) waker_->wake(posted_);
  }

 private:
  void grow() {
    std::vector<Message> bigger(ring_.empty() ? 256 : ring_.size() * 2);
    for (std::size_t i = 0; i < count_; ++i) bigger[i] = ring_[(head_ + i) % ring_.size()];
    ring_.swap(bigger);
    head_ = 0;
  }

  std::mutex lock_;
  std::condition_variable available_;
  std::vector<Message> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint64_t posted_ = 0;  // messages ever posted
  const std::thread::id owner_;
  bool wakePending_ = false;
  Waker* waker_ = nullptr;
};

struct Entry {
  IWindow* window;
  std::shared_ptr<ThreadQueue> queue;
};

// Lock order: the registry, then a queue.
std::mutex registryLock;
std::unordered_map<HWND, Entry> registry;
HWND nextHandle = 1;

thread_local std::shared_ptr<ThreadQueue> threadQueue;
thread_local std::uint64_t taken = 0;

const std::shared_ptr<ThreadQueue>& currentQueue() {
  if (!threadQueue) threadQueue = std::make_shared<ThreadQueue>();
  return threadQueue;
}

}  // namespace

HWND registerWindow(IWindow* window) {
  const auto& queue = currentQueue();
  std::lock_guard<std::mutex> guard(registryLock);
  HWND handle = nextHandle++;
  registry.emplace(handle, Entry{window, queue});
  return handle;
}

void unregisterWindow(HWND handle) {
  std::lock_guard<std::mutex> guard(registryLock);
  registry.erase(handle);
}

IWindow* windowOnThisThread(HWND handle) {
  const auto& queue = currentQueue();
  std::lock_guard<std::mutex> guard(registryLock);
  auto entry = registry.find(handle);
  if (entry == registry.end() || entry->second.queue != queue) return nullptr;
  return entry->second.window;
}

bool dispatchNext() {
  Message message;
  if (!currentQueue()->take(message)) return false;
  ++taken;
  if (IWindow* window = windowOnThisThread(message.hwnd)) {
    IEvent event(window, message.msg, message.mp1, message.mp2);
    window->dispatchEvent(event);
  }
  return true;
}

bool waitForMessage(long timeoutMs) { return currentQueue()->wait(timeoutMs); }

std::uint64_t dispatchedCount() { return taken; }

void setWaker(Waker* waker) { currentQueue()->setWaker(waker); }

}  // namespace msgqueue

bool WinPostMsg(HWND hwnd, unsigned long msg, std::uintptr_t mp1, std::uintptr_t mp2) {
  std::lock_guard<std::mutex> guard(msgqueue::registryLock);
  auto entry = msgqueue::registry.find(hwnd);
  if (entry == msgqueue::registry.end()) return false;
  entry->second.queue->post({hwnd, msg, mp1, mp2});
  return true;
}
