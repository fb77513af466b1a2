/*
 * Moves queued buffers through one device's stream on an audio thread and calls the event routine
 * as they finish. Callers and that thread share state under m_; the thread lets go of m_ during a
 * transfer and during the event routine, so other calls get through. Queued work is made void by
 * raising generation_, emptying the queue and setting cancel_; the thread then ignores the result
 * of the transfer it was in. Buffers are accepted after a set-up of the same direction. Code
 * holding m_ must not report to the registry, which takes m_ while holding its own lock.
 */
#include "platform/audio/MciInstance.h"

#include "platform/audio/MciSharing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace audio {
namespace {

using namespace std::chrono_literals;

// How often a busy or failed ALSA device is tried again.
constexpr auto kRetryInterval = 200ms;
constexpr std::uint32_t kRecommendedBuffers = 8;
constexpr std::uint32_t kMaxBuffers = 4096;
constexpr std::uint32_t kMaxBufferBytes = 16u << 20;

std::uint32_t recommendedBufferBytes(const StreamFormat& f) {
  // About a tenth of a second, a power of two: 16,384 bytes for CD stereo.
  const std::uint32_t perSecond = f.samplesPerSec * static_cast<std::uint32_t>(f.frameBytes());
  // Doubling stops at the first power of two not below perSecond / 11, or at 1 MiB. At 44,100 Hz
  // with 4-byte frames, 176,400 / 11 is 16,036, which gives 16,384; at 8,000 Hz with 1-byte
  // frames, 727 gives 1,024.
  std::uint32_t bytes = 512;
  while (bytes < perSecond / 11 && bytes < (1u << 20)) bytes <<= 1;
  return bytes;
}

}  // namespace

Instance::~Instance() {
  // The last reference may be the audio thread's own, and a thread cannot join itself; a
  // std::thread destroyed while still joinable would end the program.
  if (thread_.joinable()) {
    if (onAudioThread())
      thread_.detach();
    else
      thread_.join();
  }
  // A close made from the event routine returns before it drops the stream, so the count is
  // settled here.
  if (stream_) device->openStreams--;
}

// The thread holds a shared reference, so the instance outlives run. threadId_ is stored under m_,
// which run takes first, so onAudioThread already works in the first event routine.
void Instance::startThread(const std::shared_ptr<Instance>& self) {
  std::lock_guard lk(m_);
  thread_ = std::thread([self] { self->run(); });
  threadId_ = thread_.get_id();
}

// The registry changes device->taken without m_. Taking m_ before notifying keeps the change from
// falling between a waiter's test of its condition and its sleep, where the notification would be
// lost.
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

// Caller holds m_, which is let go during the wait. The audio thread uses the stream through a
// plain pointer without the lock, so the stream may go only once ioActive_ is false; cancel_
// shortens that wait.
void Instance::dropStream(std::unique_lock<std::mutex>& lk) {
  cancel_ = true;
  waitIdle(lk, true);
  if (stream_) {
    stream_.reset();
    device->openStreams--;
  }
}

// Caller holds m_ and has seen that stream_ is empty. Levels, connector and items are kept in the
// instance and applied again here, so settings made before a set-up or while the device was away
// still reach the new stream.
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
  // The mark keeps run from opening the stream again by itself while the device is released.
  released_ = true;
  if (backend->releaseFreesDevice()) dropStream(lk);
}

bool Instance::reclaimStream() {
  std::unique_lock lk(m_);
  released_ = false;
  cv_.notify_all();
  if (!setUp_ || stream_ || quit_) return true;
  const StreamFormat format = format_;
  // Opening happens without m_, so queueing and control calls need not wait for the device.
  lk.unlock();
  bool busy = false;
  std::unique_ptr<Stream> stream = backend->openStream(number, format, &busy);
  lk.lock();
  if (!stream) return false;
  // The set-up may have ended, or the audio thread's own retry may have installed a stream
  // meanwhile. The spare stream is then destroyed uncounted, and the call still succeeds.
  if (setUp_ && !stream_ && !quit_) installStream(std::move(stream));
  cv_.notify_all();
  return true;
}

std::uint32_t Instance::mixSetup(std::uint32_t flags, MCI_MIXSETUP_PARMS* parms) {
  // Both flags together, or neither, fail the comparisons below and are refused.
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
    // The old stream goes before the new one is opened, so the two do not compete for the device.
    // If the open then fails, the instance is left without a set-up.
    generation_++;
    queue_.clear();
    dropStream(lk);
    setUp_ = false;
  }
  bool busy = false;
  std::unique_ptr<Stream> stream = backend->openStream(number, format, &busy);
  // With a stream of this process open on the device, busy is not put down to another program: the
  // set-up fails instead of marking the device taken for other instances.
  if (!stream && busy && device->openStreams > 0) busy = false;
  if (!stream && !busy) return MCIERR_DEVICE_OPEN_FAILED;
  // A device held elsewhere does not fail the set-up. It completes without a stream, and the audio
  // thread opens one later where the back end retries.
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
    // Memory is gathered in fresh before any descriptor is filled, so running out halfway frees
    // what was made and leaves the caller's list untouched.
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
  // A transfer need not be waited for: it works on scratch_, and the raised generation stops run
  // from copying into the freed memory or touching its descriptor afterwards.
  waitIdle(lk, false);
  dropQueuedMeanwhile();
  for (std::uint32_t i = 0; i < parms->ulNumBuffers; i++) {
    MCI_MIX_BUFFER& b = parms->pBufList[i];
    auto it = std::find_if(allocations_.begin(), allocations_.end(),
                           [&](const Allocation& a) { return a.memory.get() == b.pBuffer; });
    // Memory that is not found is skipped without an error, so a descriptor listed twice is freed
    // once.
    if (it == allocations_.end()) continue;
    allocations_.erase(it);
    b.pBuffer = nullptr;
    b.ulBufferLength = 0;
  }
  return MCIERR_SUCCESS;
}

// Caller holds m_. Only the start address of an allocation matches, not a pointer into its middle.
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
    // The length may be shorter than the allocation but not longer. As scratch_ is at least as
    // large as the largest allocation, this also bounds the copies in run.
    if (!findAllocation(bufs[i].pBuffer, &allocated) || bufs[i].ulBufferLength > allocated)
      return MCIERR_INVALID_BUFFER;
  }
  const std::size_t frame = format_.frameBytes();
  for (std::uint32_t i = 0; i < count; i++) {
    // The descriptor is kept by address, so it must stay in place until its event or until the
    // queue is dropped. A trailing part of a frame is cut off: 1,001 bytes with 4-byte frames
    // become 1,000.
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
  // Once this returns on another thread, no event routine is running, and the raised generation
  // keeps the interrupted transfer from starting one. Called from the event routine itself, it
  // does not wait.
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
  // A transfer under way is not cancelled; it finishes and is reported, and the next buffer stays
  // queued.
  paused_ = on;
  cv_.notify_all();
}

std::uint32_t Instance::set(std::uint32_t flags, const MCI_SET_PARMS* parms) {
  if (!parms) return MCIERR_MISSING_PARAMETER;
  std::lock_guard lk(m_);
  if (flags & MCI_SET_ITEM) {
    if (!(flags & MCI_SET_ON)) return MCIERR_INVALID_FLAG;
    // Kept once per item, however often it is switched on, for installStream to repeat.
    if (std::find(itemsOn_.begin(), itemsOn_.end(), parms->ulItem) == itemsOn_.end())
      itemsOn_.push_back(parms->ulItem);
    if (stream_) stream_->setItem(parms->ulItem, true);
    return MCIERR_SUCCESS;
  }
  if (!(flags & MCI_SET_AUDIO)) return MCIERR_INVALID_FLAG;
  // A level of 250 becomes 100. It is stored even when no stream of the matching direction is
  // open, and installStream applies it later.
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
  // run needs m_ to see quit_ and return, so joining with the lock held would wait forever.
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
  // A missing stream is opened directly, which both tests the device and restores the set-up;
  // otherwise a probe is enough.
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
  // Reported while m_ is free, because the registry calls wake on this very instance.
  if (ok && device->taken) reportDeviceReturned(number);
  lk.lock();
  if (stream && setUp_ && !stream_ && !quit_) installStream(std::move(stream));
  return ok;
}

// Each pass handles one thing in order of urgency: quit, discard, retry, wait, then one buffer.
// After anything that let go of m_, the loop starts over and tests the state afresh.
void Instance::run() {
  std::unique_lock lk(m_);
  while (!quit_) {
    if (discardPending_) {
      discardPending_ = false;
      // Discarding on this thread, between transfers, keeps it from overlapping one.
      if (stream_) stream_->discard();
      continue;
    }
    // A busy or lost device, or a set-up whose stream could not be opened
    // again, is tried again where the back end can.
    const bool retries = backend->retriesBusyDevices();
    const auto wantsRetry = [&] { return retries && (device->taken || (setUp_ && !stream_ && !released_)); };
    if (wantsRetry()) {
      // True means quit or discard came first; a plain timeout goes on to the retry.
      if (cv_.wait_for(lk, kRetryInterval, [&] { return quit_ || discardPending_; })) continue;
      retryDevice(lk);
      continue;
    }
    if (device->taken || !stream_ || paused_ || queue_.empty()) {
      if (stream_ && paused_) stream_->hold();
      // This condition has to mirror the tests above: a case missing here would sleep through
      // work, and an extra one would spin.
      cv_.wait(lk, [&] {
        return quit_ || discardPending_ || wantsRetry() ||
               (!device->taken && stream_ && !paused_ && !queue_.empty());
      });
      continue;
    }
    // A copy, since the ring may be cleared or moved while m_ is free.
    const Queued item = queue_.front();
    const std::uint64_t generation = generation_;
    const bool record = format_.record;
    // Playing from a copy lets the caller's memory be freed during the transfer.
    if (!record) std::memcpy(scratch_.data(), item.memory, item.bytes);
    // Cleared under m_ together with setting ioActive_, so an old cancel does not hit this
    // transfer and a later one is not lost.
    cancel_ = false;
    ioActive_ = true;
    Stream* stream = stream_.get();
    lk.unlock();
    const Transfer result = stream->transfer(scratch_.data(), item.bytes, cancel_);
    lk.lock();
    ioActive_ = false;
    cv_.notify_all();
    // A changed generation means the front of the queue may be another buffer, so nothing is
    // popped. A release cancels without changing it, so an interrupted buffer stays first and is
    // transferred again after the next acquire.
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
    // Milliseconds come from the running total, so rounding does not add up: at 44,100 Hz, buffers
    // of 4,096 frames end at 92 and then 185, not 184.
    item.desc->ulTime = static_cast<std::uint32_t>(framesDone_ * 1000 / format_.samplesPerSec);
    std::uint32_t flags = record ? MIX_READ_COMPLETE : MIX_WRITE_COMPLETE;
    std::uint32_t status = 0;
    if (result == Transfer::Underrun) {
      flags |= MIX_STREAM_ERROR;
      status = MIX_ERROR_UNDERRUN;
    }
    const PMIXEREVENT event = event_;
    // m_ is free during the call, so the event routine may queue or stop; inCallback_ makes other
    // threads wait for it in waitIdle.
    inCallback_ = true;
    lk.unlock();
    event(status, item.desc, flags);
    lk.lock();
    inCallback_ = false;
    cv_.notify_all();
  }
}

}  // namespace audio
