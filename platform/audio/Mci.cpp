#include "platform/audio/Mci.h"

#include "platform/audio/Backend.h"
#include "platform/audio/VirtualCard.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {
namespace {

using namespace std::chrono_literals;

// How often a busy or failed ALSA device is tried again.
constexpr auto kRetryInterval = 200ms;
constexpr std::uint32_t kRecommendedBuffers = 8;
constexpr std::uint32_t kMaxBuffers = 4096;
constexpr std::uint32_t kMaxBufferBytes = 16u << 20;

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

struct Registry {
  std::mutex m;
  std::unique_ptr<Backend> backend;
  std::map<int, std::shared_ptr<DeviceState>> devices;
  std::map<std::uint16_t, std::shared_ptr<Instance>> instances;
  std::uint16_t nextId = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Caller holds the registry's lock.
Backend* backendLocked(Registry& r) {
  if (!r.backend) {
    const char* choice = std::getenv("ORVELLA_AUDIO");
    if (choice && std::strcmp(choice, "virtual") == 0)
      r.backend = makeVirtualBackend();
    else
      r.backend = makeAlsaBackend();
  }
  return r.backend.get();
}

std::shared_ptr<DeviceState> deviceLocked(Registry& r, int number) {
  auto& slot = r.devices[number];
  if (!slot) {
    slot = std::make_shared<DeviceState>();
    slot->taken = r.backend->initiallyBusy(number);
  }
  return slot;
}

std::shared_ptr<Instance> findInstance(std::uintptr_t id) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  if (id > 0xffff) return nullptr;
  auto it = r.instances.find(static_cast<std::uint16_t>(id));
  return it == r.instances.end() ? nullptr : it->second;
}

std::atomic<MciPostFunction> postFunction{&WinPostMsg};

void postSharing(HWND hwnd, std::uint16_t id, std::uint16_t use) {
  if (hwnd != 0) postFunction.load()(hwnd, MM_MCIPASSDEVICE, id, use);
}

std::uint32_t recommendedBufferBytes(const StreamFormat& f) {
  // About a tenth of a second, a power of two: 16,384 bytes for CD stereo.
  const std::uint32_t perSecond = f.samplesPerSec * static_cast<std::uint32_t>(f.frameBytes());
  std::uint32_t bytes = 512;
  while (bytes < perSecond / 11 && bytes < (1u << 20)) bytes <<= 1;
  return bytes;
}

std::uint32_t mixWrite(std::uintptr_t handle, MCI_MIX_BUFFER* bufs, std::uint32_t count) {
  auto inst = findInstance(handle);
  return inst ? inst->queue(bufs, count, false) : MCIERR_INVALID_DEVICE_ID;
}

std::uint32_t mixRead(std::uintptr_t handle, MCI_MIX_BUFFER* bufs, std::uint32_t count) {
  auto inst = findInstance(handle);
  return inst ? inst->queue(bufs, count, true) : MCIERR_INVALID_DEVICE_ID;
}

Instance::~Instance() {
  if (thread_.joinable()) {
    if (onAudioThread())
      thread_.detach();
    else
      thread_.join();
  }
  if (stream_) device->openStreams--;
}

void Instance::startThread(const std::shared_ptr<Instance>& self) {
  std::lock_guard lk(m_);
  thread_ = std::thread([self] { self->run(); });
  threadId_ = thread_.get_id();
}

void Instance::wake() {
  std::lock_guard lk(m_);
  cv_.notify_all();
}

// Waits until no event routine runs on the audio thread (and, with
// includingIo, no transfer either). On the audio thread itself nothing runs
// but the caller, so it returns at once.
void Instance::waitIdle(std::unique_lock<std::mutex>& lk, bool includingIo) {
  if (onAudioThread()) return;
  cv_.wait(lk, [&] { return !inCallback_ && !(includingIo && ioActive_); });
}

void Instance::dropStream(std::unique_lock<std::mutex>& lk) {
  cancel_ = true;
  waitIdle(lk, true);
  if (stream_) {
    stream_.reset();
    device->openStreams--;
  }
}

void Instance::installStream(std::unique_ptr<Stream> stream) {
  stream_ = std::move(stream);
  device->openStreams++;
  if (format_.record)
    stream_->setGain(gain_);
  else
    stream_->setVolume(volume_);
  if (connector_ != 0) stream_->setConnector(connector_);
  for (std::uint32_t item : itemsOn_) stream_->setItem(item, true);
}

void Instance::releaseStream() {
  std::unique_lock lk(m_);
  released_ = true;
  if (backend->releaseFreesDevice()) dropStream(lk);
}

bool Instance::reclaimStream() {
  std::unique_lock lk(m_);
  released_ = false;
  cv_.notify_all();
  if (!setUp_ || stream_ || quit_) return true;
  const StreamFormat format = format_;
  lk.unlock();
  bool busy = false;
  std::unique_ptr<Stream> stream = backend->openStream(number, format, &busy);
  lk.lock();
  if (!stream) return false;
  if (setUp_ && !stream_ && !quit_) installStream(std::move(stream));
  cv_.notify_all();
  return true;
}

std::uint32_t Instance::mixSetup(std::uint32_t flags, MCI_MIXSETUP_PARMS* parms) {
  const std::uint32_t action = flags & (MCI_MIXSETUP_INIT | MCI_MIXSETUP_DEINIT);
  if (action == MCI_MIXSETUP_DEINIT) {
    std::unique_lock lk(m_);
    generation_++;
    queue_.clear();
    dropStream(lk);
    setUp_ = false;
    event_ = nullptr;
    return MCIERR_SUCCESS;
  }
  if (action != MCI_MIXSETUP_INIT) return MCIERR_INVALID_FLAG;
  if (!parms) return MCIERR_MISSING_PARAMETER;
  if (!parms->pmixEvent) return MCIERR_MISSING_PARAMETER;
  if (parms->ulFormatTag != MCI_WAVE_FORMAT_PCM || parms->ulDeviceType != MCI_DEVTYPE_WAVEFORM_AUDIO)
    return MCIERR_UNSUPPORTED_FORMAT;
  if (parms->ulFormatMode != MCI_PLAY && parms->ulFormatMode != MCI_RECORD) return MCIERR_OUT_OF_RANGE;
  if ((parms->ulBitsPerSample != 8 && parms->ulBitsPerSample != 16) ||
      (parms->ulChannels != 1 && parms->ulChannels != 2) || parms->ulSamplesPerSec < 1000 ||
      parms->ulSamplesPerSec > 192000)
    return MCIERR_UNSUPPORTED_FORMAT;

  StreamFormat format;
  format.bitsPerSample = parms->ulBitsPerSample;
  format.samplesPerSec = parms->ulSamplesPerSec;
  format.channels = parms->ulChannels;
  format.record = parms->ulFormatMode == MCI_RECORD;
  {
    std::unique_lock lk(m_);
    generation_++;
    queue_.clear();
    dropStream(lk);
    setUp_ = false;
  }
  bool busy = false;
  std::unique_ptr<Stream> stream = backend->openStream(number, format, &busy);
  if (!stream && busy && device->openStreams > 0) busy = false;
  if (!stream && !busy) return MCIERR_DEVICE_OPEN_FAILED;
  if (!stream) reportDeviceTaken(number);

  std::unique_lock lk(m_);
  format_ = format;
  event_ = parms->pmixEvent;
  framesDone_ = 0;
  paused_ = false;
  setUp_ = true;
  released_ = false;
  if (stream) installStream(std::move(stream));
  cv_.notify_all();
  lk.unlock();

  parms->ulMixHandle = id;
  parms->pmixWrite = &mixWrite;
  parms->pmixRead = &mixRead;
  parms->ulBufferSize = recommendedBufferBytes(format);
  parms->ulNumBuffers = kRecommendedBuffers;
  return MCIERR_SUCCESS;
}

std::uint32_t Instance::buffers(std::uint32_t flags, MCI_BUFFER_PARMS* parms) {
  const std::uint32_t action = flags & (MCI_ALLOCATE_MEMORY | MCI_DEALLOCATE_MEMORY);
  if (action != MCI_ALLOCATE_MEMORY && action != MCI_DEALLOCATE_MEMORY) return MCIERR_INVALID_FLAG;
  if (!parms || (!parms->pBufList && parms->ulNumBuffers > 0)) return MCIERR_MISSING_PARAMETER;
  if (parms->ulNumBuffers > kMaxBuffers) return MCIERR_OUT_OF_RANGE;
  std::unique_lock lk(m_);
  if (action == MCI_ALLOCATE_MEMORY) {
    if (parms->ulBufferSize == 0 || parms->ulBufferSize > kMaxBufferBytes) return MCIERR_OUT_OF_RANGE;
    std::vector<Allocation> fresh;
    for (std::uint32_t i = 0; i < parms->ulNumBuffers; i++) {
      auto* memory = new (std::nothrow) std::uint8_t[parms->ulBufferSize]();
      if (!memory) return MCIERR_OUT_OF_MEMORY;
      fresh.push_back({std::unique_ptr<std::uint8_t[]>(memory), parms->ulBufferSize});
    }
    for (std::uint32_t i = 0; i < parms->ulNumBuffers; i++) {
      MCI_MIX_BUFFER& b = parms->pBufList[i];
      b.ulStructLength = sizeof(MCI_MIX_BUFFER);
      b.pBuffer = fresh[i].memory.get();
      b.ulBufferLength = parms->ulBufferSize;
      allocations_.push_back(std::move(fresh[i]));
    }
    // The audio thread's copy and the queue get their room here, never on
    // the audio thread. The copy is resized only while no transfer uses it.
    queue_.reserve(2 * allocations_.size());
    if (scratch_.size() < parms->ulBufferSize) {
      waitIdle(lk, true);
      scratch_.resize(parms->ulBufferSize);
    }
    return MCIERR_SUCCESS;
  }
  // Free: queued buffers go first, so the audio thread never sees freed memory.
  generation_++;
  queue_.clear();
  cancel_ = true;
  discardPending_ = true;
  cv_.notify_all();
  waitIdle(lk, false);
  dropQueuedMeanwhile();
  for (std::uint32_t i = 0; i < parms->ulNumBuffers; i++) {
    MCI_MIX_BUFFER& b = parms->pBufList[i];
    auto it = std::find_if(allocations_.begin(), allocations_.end(),
                           [&](const Allocation& a) { return a.memory.get() == b.pBuffer; });
    if (it == allocations_.end()) continue;
    allocations_.erase(it);
    b.pBuffer = nullptr;
    b.ulBufferLength = 0;
  }
  return MCIERR_SUCCESS;
}

bool Instance::findAllocation(const void* memory, std::size_t* bytes) const {
  for (const Allocation& a : allocations_) {
    if (a.memory.get() == memory) {
      *bytes = a.bytes;
      return true;
    }
  }
  return false;
}

std::uint32_t Instance::queue(MCI_MIX_BUFFER* bufs, std::uint32_t count, bool record) {
  if (count > 0 && !bufs) return MCIERR_MISSING_PARAMETER;
  std::lock_guard lk(m_);
  if (!setUp_ || format_.record != record) return MCIERR_NO_MIXER;
  // All or nothing: a bad descriptor queues none of them.
  for (std::uint32_t i = 0; i < count; i++) {
    std::size_t allocated = 0;
    if (!findAllocation(bufs[i].pBuffer, &allocated) || bufs[i].ulBufferLength > allocated)
      return MCIERR_INVALID_BUFFER;
  }
  const std::size_t frame = format_.frameBytes();
  for (std::uint32_t i = 0; i < count; i++) {
    queue_.push({&bufs[i], static_cast<std::uint8_t*>(bufs[i].pBuffer), bufs[i].ulBufferLength / frame * frame});
  }
  cv_.notify_all();
  return MCIERR_SUCCESS;
}

void Instance::stop() {
  std::unique_lock lk(m_);
  generation_++;
  queue_.clear();
  framesDone_ = 0;
  paused_ = false;  // a stopped stream starts again when buffers come
  cancel_ = true;
  discardPending_ = true;
  cv_.notify_all();
  waitIdle(lk, false);
  dropQueuedMeanwhile();
}

// An event routine that ran while a stop waited for it may have queued more
// buffers (and the audio thread may have taken one up already); they were
// queued before the stop returned, so they go too.
void Instance::dropQueuedMeanwhile() {
  generation_++;
  queue_.clear();
  cancel_ = true;
}

void Instance::pause(bool on) {
  std::lock_guard lk(m_);
  paused_ = on;
  cv_.notify_all();
}

std::uint32_t Instance::set(std::uint32_t flags, const MCI_SET_PARMS* parms) {
  if (!parms) return MCIERR_MISSING_PARAMETER;
  std::lock_guard lk(m_);
  if (flags & MCI_SET_ITEM) {
    if (!(flags & MCI_SET_ON)) return MCIERR_INVALID_FLAG;
    if (std::find(itemsOn_.begin(), itemsOn_.end(), parms->ulItem) == itemsOn_.end())
      itemsOn_.push_back(parms->ulItem);
    if (stream_) stream_->setItem(parms->ulItem, true);
    return MCIERR_SUCCESS;
  }
  if (!(flags & MCI_SET_AUDIO)) return MCIERR_INVALID_FLAG;
  const std::uint32_t level = std::min<std::uint32_t>(parms->ulLevel, 100);
  if (flags & MCI_SET_VOLUME) {
    volume_ = level;
    if (stream_ && !format_.record) stream_->setVolume(level);
  } else if (flags & MCI_AMP_SET_GAIN) {
    gain_ = level;
    if (stream_ && format_.record) stream_->setGain(level);
  } else {
    return MCIERR_INVALID_FLAG;
  }
  return MCIERR_SUCCESS;
}

std::uint32_t Instance::connector(std::uint32_t flags, const MCI_CONNECTOR_PARMS* parms) {
  if (!parms) return MCIERR_MISSING_PARAMETER;
  if (!(flags & MCI_ENABLE_CONNECTOR) || !(flags & MCI_CONNECTOR_TYPE)) return MCIERR_INVALID_FLAG;
  std::lock_guard lk(m_);
  connector_ = parms->ulConnectorType;
  if (stream_) stream_->setConnector(connector_);
  return MCIERR_SUCCESS;
}

void Instance::close() {
  std::unique_lock lk(m_);
  quit_ = true;
  generation_++;
  queue_.clear();
  cancel_ = true;
  cv_.notify_all();
  if (onAudioThread()) return;  // the thread ends after the running event routine; memory goes with the instance
  waitIdle(lk, true);
  lk.unlock();
  if (thread_.joinable()) thread_.join();
  lk.lock();
  if (stream_) {
    stream_.reset();
    device->openStreams--;
  }
  allocations_.clear();
}

// A busy or lost device that the back end can try again by itself. True when
// it works again; the lock is dropped meanwhile.
bool Instance::retryDevice(std::unique_lock<std::mutex>& lk) {
  const bool wantStream = setUp_ && !stream_ && !released_;
  const StreamFormat format = format_;
  lk.unlock();
  bool ok = false;
  std::unique_ptr<Stream> stream;
  if (wantStream) {
    bool busy = false;
    stream = backend->openStream(number, format, &busy);
    ok = stream != nullptr;
  } else {
    ok = backend->probe(number) == Probe::Usable;
  }
  if (ok && device->taken) reportDeviceReturned(number);
  lk.lock();
  if (stream && setUp_ && !stream_ && !quit_) installStream(std::move(stream));
  return ok;
}

void Instance::run() {
  std::unique_lock lk(m_);
  while (!quit_) {
    if (discardPending_) {
      discardPending_ = false;
      if (stream_) stream_->discard();
      continue;
    }
    // A busy or lost device, or a set-up whose stream could not be opened
    // again, is tried again where the back end can.
    const bool retries = backend->retriesBusyDevices();
    const auto wantsRetry = [&] { return retries && (device->taken || (setUp_ && !stream_ && !released_)); };
    if (wantsRetry()) {
      if (cv_.wait_for(lk, kRetryInterval, [&] { return quit_ || discardPending_; })) continue;
      retryDevice(lk);
      continue;
    }
    if (device->taken || !stream_ || paused_ || queue_.empty()) {
      if (stream_ && paused_) stream_->hold();
      cv_.wait(lk, [&] {
        return quit_ || discardPending_ || wantsRetry() ||
               (!device->taken && stream_ && !paused_ && !queue_.empty());
      });
      continue;
    }
    const Queued item = queue_.front();
    const std::uint64_t generation = generation_;
    const bool record = format_.record;
    if (!record) std::memcpy(scratch_.data(), item.memory, item.bytes);
    cancel_ = false;
    ioActive_ = true;
    Stream* stream = stream_.get();
    lk.unlock();
    const Transfer result = stream->transfer(scratch_.data(), item.bytes, cancel_);
    lk.lock();
    ioActive_ = false;
    cv_.notify_all();
    if (generation != generation_ || result == Transfer::Cancelled) continue;
    if (result == Transfer::Lost) {
      // The buffer stays first in the queue and plays once the device is back.
      stream_.reset();
      device->openStreams--;
      lk.unlock();
      reportDeviceTaken(number);
      lk.lock();
      continue;
    }
    if (record) std::memcpy(item.memory, scratch_.data(), item.bytes);
    queue_.pop();
    framesDone_ += item.bytes / format_.frameBytes();
    item.desc->ulTime = static_cast<std::uint32_t>(framesDone_ * 1000 / format_.samplesPerSec);
    std::uint32_t flags = record ? MIX_READ_COMPLETE : MIX_WRITE_COMPLETE;
    std::uint32_t status = 0;
    if (result == Transfer::Underrun) {
      flags |= MIX_STREAM_ERROR;
      status = MIX_ERROR_UNDERRUN;
    }
    const PMIXEREVENT event = event_;
    inCallback_ = true;
    lk.unlock();
    event(status, item.desc, flags);
    lk.lock();
    inCallback_ = false;
    cv_.notify_all();
  }
}

std::uint32_t copyReply(const MCI_SYSINFO_PARMS* p, const std::string& text) {
  if (!p->pszReturn || p->ulRetSize <= text.size()) return MCIERR_INVALID_BUFFER;
  std::memcpy(p->pszReturn, text.c_str(), text.size() + 1);
  return MCIERR_SUCCESS;
}

std::uint32_t sysInfo(std::uint32_t flags, MCI_SYSINFO_PARMS* p) {
  if (!p) return MCIERR_MISSING_PARAMETER;
  Backend* backend;
  {
    Registry& r = registry();
    std::lock_guard lk(r.m);
    backend = backendLocked(r);
  }
  const std::uint32_t action = flags & (MCI_SYSINFO_QUANTITY | MCI_SYSINFO_INSTALLNAME | MCI_SYSINFO_ITEM);
  const bool waveform = p->usDeviceType == MCI_DEVTYPE_WAVEFORM_AUDIO;
  if (action == MCI_SYSINFO_QUANTITY) return copyReply(p, std::to_string(waveform ? backend->deviceCount() : 0));
  if (action == MCI_SYSINFO_INSTALLNAME) {
    std::string name;
    if (!waveform || p->ulNumber >= static_cast<std::uint32_t>(backend->deviceCount()) ||
        !backend->installName(static_cast<int>(p->ulNumber) + 1, name))
      return MCIERR_DEVICE_NOT_FOUND;
    return copyReply(p, name);
  }
  if (action == MCI_SYSINFO_ITEM) {
    if (p->ulItem != MCI_SYSINFO_QUERY_DRIVER) return MCIERR_OUT_OF_RANGE;
    auto* log = static_cast<MCI_SYSINFO_LOGDEVICE*>(p->pSysInfoParm);
    if (!log) return MCIERR_MISSING_PARAMETER;
    const std::string name(log->szInstallName, strnlen(log->szInstallName, sizeof log->szInstallName));
    std::string info;
    if (!backend->productInfo(name, info)) return MCIERR_DEVICE_NOT_FOUND;
    log->usDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
    std::snprintf(log->szProductInfo, sizeof log->szProductInfo, "%s", info.c_str());
    return MCIERR_SUCCESS;
  }
  return MCIERR_INVALID_FLAG;
}

std::uint32_t openDevice(std::uint32_t flags, MCI_AMP_OPEN_PARMS* p) {
  if (!p) return MCIERR_MISSING_PARAMETER;
  if (!(flags & MCI_OPEN_TYPE_ID)) return MCIERR_INVALID_FLAG;
  if (p->usDeviceType != MCI_DEVTYPE_AUDIO_AMPMIX) return MCIERR_INVALID_DEVICE_TYPE;
  Registry& r = registry();
  Backend* backend;
  {
    std::lock_guard lk(r.m);
    backend = backendLocked(r);
  }
  const int count = backend->deviceCount();
  // Number 0 is the default device, the first of the list.
  const int number = p->usDeviceID == 0 ? 1 : p->usDeviceID;
  if (number > count) return MCIERR_DEVICE_NOT_FOUND;
  const Probe probe = backend->probe(number);
  if (probe == Probe::Failed) return MCIERR_DEVICE_OPEN_FAILED;

  std::shared_ptr<Instance> inst;
  {
    std::lock_guard lk(r.m);
    if (r.instances.size() >= 0xfffe) return MCIERR_OUT_OF_MEMORY;
    auto device = deviceLocked(r, number);
    if (probe == Probe::Busy && device->openStreams == 0) device->taken = true;
    while (r.nextId == 0 || r.instances.count(r.nextId)) r.nextId++;
    const std::uint16_t id = r.nextId++;
    inst = std::make_shared<Instance>(id, number, p->hwndCallback, device, backend);
    r.instances[id] = inst;
    p->usDeviceID = id;
  }
  inst->startThread(inst);
  return MCIERR_SUCCESS;
}

// Caller holds the registry's lock. Holders hear of the loss; the audio
// threads then wait for the device (and try it again where the back end can).
void markTakenLocked(Registry& r, int number) {
  auto it = r.devices.find(number);
  if (it == r.devices.end()) {
    deviceLocked(r, number)->taken = true;
    return;
  }
  if (it->second->taken.exchange(true)) return;
  for (auto& [id, inst] : r.instances) {
    if (inst->number != number) continue;
    if (inst->held) {
      inst->held = false;
      inst->wantsBack = true;
      postSharing(inst->hwnd, id, MCI_LOSING_USE);
    }
    inst->wake();
  }
}

// Caller holds the registry's lock.
std::uint32_t waitForDevice(Instance& inst, std::uint32_t flags) {
  if (!(flags & MCI_ACQUIRE_QUEUE)) return MCIERR_DEVICE_LOCKED;
  inst.waiting = true;
  return MCIERR_SUCCESS;
}

std::uint32_t acquire(Instance& inst, std::uint32_t flags, const MCI_GENERIC_PARMS* p) {
  Registry& r = registry();
  {
    std::lock_guard lk(r.m);
    if (p && p->hwndCallback) inst.hwnd = p->hwndCallback;
    if (inst.device->taken) return waitForDevice(inst, flags);
  }
  // A released device is opened again outside the registry's lock.
  const bool reopened = inst.reclaimStream();
  std::lock_guard lk(r.m);
  if (!reopened) {
    // Another program has it now, or it failed: a loss as while streaming,
    // and the device comes back to this instance when it works again.
    inst.held = inst.wantsBack = false;
    const std::uint32_t rc = waitForDevice(inst, flags);
    if (rc == MCIERR_SUCCESS) postSharing(inst.hwnd, inst.id, MCI_LOSING_USE);
    markTakenLocked(r, inst.number);
    return rc;
  }
  if (inst.device->taken) return waitForDevice(inst, flags);
  inst.held = true;
  inst.waiting = inst.wantsBack = false;
  postSharing(inst.hwnd, inst.id, MCI_GAINING_USE);
  return MCIERR_SUCCESS;
}

std::uint32_t release(Instance& inst, const MCI_GENERIC_PARMS* p) {
  Registry& r = registry();
  {
    std::lock_guard lk(r.m);
    if (p && p->hwndCallback) inst.hwnd = p->hwndCallback;
    inst.held = inst.waiting = inst.wantsBack = false;
  }
  inst.releaseStream();
  return MCIERR_SUCCESS;
}

std::uint32_t closeDevice(const std::shared_ptr<Instance>& inst) {
  {
    Registry& r = registry();
    std::lock_guard lk(r.m);
    if (!r.instances.erase(inst->id)) return MCIERR_INVALID_DEVICE_ID;
  }
  inst->close();
  return MCIERR_SUCCESS;
}

}  // namespace

void reportDeviceTaken(int number) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  markTakenLocked(r, number);
}

void reportDeviceReturned(int number) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  auto it = r.devices.find(number);
  if (it == r.devices.end() || !it->second->taken.exchange(false)) return;
  for (auto& [id, inst] : r.instances) {
    if (inst->number != number) continue;
    if (inst->waiting || inst->wantsBack) {
      inst->held = true;
      inst->waiting = inst->wantsBack = false;
      postSharing(inst->hwnd, id, MCI_GAINING_USE);
    }
    inst->wake();
  }
}

void resetAudioSystem() {
  Registry& r = registry();
  std::vector<std::shared_ptr<Instance>> open;
  {
    std::lock_guard lk(r.m);
    for (auto& [id, inst] : r.instances) open.push_back(inst);
    r.instances.clear();
  }
  for (auto& inst : open) inst->close();
  open.clear();
  std::lock_guard lk(r.m);
  r.devices.clear();
  r.backend.reset();
  r.nextId = 1;
}

}  // namespace audio

std::uint32_t mciSendCommand(std::uint16_t usDeviceID, std::uint16_t usMessage, std::uint32_t ulParam1,
                             void* pParam2, std::uint16_t) {
  using namespace audio;
  if (usDeviceID == 0) {
    if (usMessage == MCI_SYSINFO) return sysInfo(ulParam1, static_cast<MCI_SYSINFO_PARMS*>(pParam2));
    if (usMessage == MCI_OPEN) return openDevice(ulParam1, static_cast<MCI_AMP_OPEN_PARMS*>(pParam2));
    return MCIERR_INVALID_DEVICE_ID;
  }
  auto inst = findInstance(usDeviceID);
  if (!inst) return MCIERR_INVALID_DEVICE_ID;
  switch (usMessage) {
    case MCI_CLOSE:
      return closeDevice(inst);
    case MCI_STOP:
      inst->stop();
      return MCIERR_SUCCESS;
    case MCI_PAUSE:
      inst->pause(true);
      return MCIERR_SUCCESS;
    case MCI_RESUME:
      inst->pause(false);
      return MCIERR_SUCCESS;
    case MCI_ACQUIREDEVICE:
      return acquire(*inst, ulParam1, static_cast<const MCI_GENERIC_PARMS*>(pParam2));
    case MCI_RELEASEDEVICE:
      return release(*inst, static_cast<const MCI_GENERIC_PARMS*>(pParam2));
    case MCI_MIXSETUP:
      return inst->mixSetup(ulParam1, static_cast<MCI_MIXSETUP_PARMS*>(pParam2));
    case MCI_BUFFER:
      return inst->buffers(ulParam1, static_cast<MCI_BUFFER_PARMS*>(pParam2));
    case MCI_SET:
      return inst->set(ulParam1, static_cast<const MCI_SET_PARMS*>(pParam2));
    case MCI_CONNECTOR:
      return inst->connector(ulParam1, static_cast<const MCI_CONNECTOR_PARMS*>(pParam2));
    case MCI_OPEN:
    case MCI_SYSINFO:
      return MCIERR_INVALID_DEVICE_ID;
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

void mciSetPostFunction(MciPostFunction post) { audio::postFunction = post ? post : &WinPostMsg; }
