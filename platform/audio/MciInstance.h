#pragma once

// One opened device of the media control interface, with its audio thread:
// the set-up stream, the queue of buffers and the event routine calls. The
// command front end (Mci.cpp) and the sharing registry (MciSharing.cpp) are
// its only users; not for the system's code.
//
// Threads: every member but run may be called from any thread, also from the
// event routine; run is the audio thread. The sharing fields are guarded by
// the registry's lock, the rest by the instance's own.

#include "platform/audio/Backend.h"
#include "platform/audio/Mci.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

// Availability of one device number, shared by every instance opened on it.
struct DeviceState {
  std::atomic<bool> taken{false};  // another program holds it, or it failed
  std::atomic<int> openStreams{0};
};

struct Allocation {
  std::unique_ptr<std::uint8_t[]> memory;
  std::size_t bytes;
};

struct Queued {
  MCI_MIX_BUFFER* desc;
  std::uint8_t* memory;
  std::size_t bytes;  // whole frames only
};

// The buffers waiting for the device, in order. Its room is made when
// buffers are allocated, so that queueing from the mixer (inside its lock)
// allocates nothing; only a caller that queues far more than it allocated
// makes it grow.
class BufferQueue {
 public:
  void reserve(std::size_t capacity) {
    if (capacity <= ring_.size()) return;
    std::vector<Queued> bigger(capacity);
    for (std::size_t i = 0; i < count_; i++) bigger[i] = ring_[(head_ + i) % ring_.size()];
    ring_.swap(bigger);
    head_ = 0;
  }
  void push(const Queued& item) {
    if (count_ == ring_.size()) reserve(std::max<std::size_t>(8, ring_.size() * 2));
    ring_[(head_ + count_) % ring_.size()] = item;
    count_++;
  }
  bool empty() const { return count_ == 0; }
  const Queued& front() const { return ring_[head_]; }
  void pop() {
    head_ = (head_ + 1) % ring_.size();
    count_--;
  }
  void clear() { head_ = count_ = 0; }

 private:
  std::vector<Queued> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

class Instance {
 public:
  Instance(std::uint16_t id, int number, HWND hwnd, std::shared_ptr<DeviceState> device, Backend* backend)
      : id(id), number(number), hwnd(hwnd), device(std::move(device)), backend(backend) {}
  ~Instance();

  void startThread(const std::shared_ptr<Instance>& self);
  std::uint32_t mixSetup(std::uint32_t flags, MCI_MIXSETUP_PARMS* parms);
  std::uint32_t buffers(std::uint32_t flags, MCI_BUFFER_PARMS* parms);
  std::uint32_t queue(MCI_MIX_BUFFER* bufs, std::uint32_t count, bool record);
  void stop();
  void pause(bool on);
  std::uint32_t set(std::uint32_t flags, const MCI_SET_PARMS* parms);
  std::uint32_t connector(std::uint32_t flags, const MCI_CONNECTOR_PARMS* parms);
  void close();
  void wake();
  // Release: a back end that shares the device with other programs closes
  // the stream, keeping the set-up, the buffers and what is queued.
  void releaseStream();
  // Acquire: opens the stream of a released set-up again. False when the
  // device cannot be opened now (the audio thread then keeps trying).
  bool reclaimStream();

  const std::uint16_t id;
  const int number;
  // Sharing: guarded by the registry's lock.
  HWND hwnd;
  bool held = false;
  bool waiting = false;    // an acquire is queued for a busy device
  bool wantsBack = false;  // held it when it was taken
  const std::shared_ptr<DeviceState> device;

 private:
  void run();
  bool onAudioThread() const { return std::this_thread::get_id() == threadId_; }
  void waitIdle(std::unique_lock<std::mutex>& lk, bool includingIo);
  void dropQueuedMeanwhile();
  void dropStream(std::unique_lock<std::mutex>& lk);
  void installStream(std::unique_ptr<Stream> stream);
  bool retryDevice(std::unique_lock<std::mutex>& lk);
  bool findAllocation(const void* memory, std::size_t* bytes) const;

  Backend* const backend;
  std::mutex m_;
  std::condition_variable cv_;
  bool setUp_ = false;
  bool released_ = false;  // released since the last acquire or set-up
  StreamFormat format_;
  PMIXEREVENT event_ = nullptr;
  std::unique_ptr<Stream> stream_;
  BufferQueue queue_;
  std::uint64_t generation_ = 0;
  std::uint64_t framesDone_ = 0;
  bool paused_ = false;
  bool quit_ = false;
  bool inCallback_ = false;
  bool ioActive_ = false;
  bool discardPending_ = false;
  std::atomic<bool> cancel_{false};
  std::uint32_t volume_ = 100;
  std::uint32_t gain_ = 100;
  std::uint32_t connector_ = 0;
  std::vector<std::uint32_t> itemsOn_;
  std::vector<Allocation> allocations_;
  std::vector<std::uint8_t> scratch_;
  std::thread thread_;
  std::thread::id threadId_;
};

// The mixer entry points that MCI_MIXSETUP hands out (Mci.cpp).
std::uint32_t mixWrite(std::uintptr_t handle, MCI_MIX_BUFFER* bufs, std::uint32_t count);
std::uint32_t mixRead(std::uintptr_t handle, MCI_MIX_BUFFER* bufs, std::uint32_t count);

}  // namespace audio
