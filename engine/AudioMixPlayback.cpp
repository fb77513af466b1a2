// The playback engine: premixing at start, the mixer and read-ahead threads,
// the mix itself, pause, stop and the end of the threads.

#include "engine/AudioMix.h"

#include "engine/AudioSource.h"
#include "engine/StreamTable.h"
#include "platform/os/CriticalSection.h"
#include "platform/os/NoAllocationGuard.h"
#include "platform/base/IException.h"
#include "resources/ResourceIds.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kThreadStack = 32 * 1024;
constexpr std::uint32_t kOutputVolume = 75;

// Adds a run of frames to the sums, each sample times its channel's volume
// / 256 (rounded toward zero); a mono run feeds both channels.
template <bool Stereo>
[[gnu::always_inline]] inline void addRunPlain(const std::int16_t* run, int frames, int left, int right,
                                               std::int32_t* sum) {
  for (int i = 0; i < frames; i++) {
    sum[2 * i] += run[Stereo ? 2 * i : i] * left / 256;
    sum[2 * i + 1] += run[Stereo ? 2 * i + 1 : i] * right / 256;
  }
}

void addRunBase(const std::int16_t* run, int frames, int left, int right, std::int32_t* sum, bool stereo) {
  if (stereo)
    addRunPlain<true>(run, frames, left, right, sum);
  else
    addRunPlain<false>(run, frames, left, right, sum);
}

// Without AVX2's 32-bit multiply the compiler's form of the division is
// several times slower; this is most of the mix's own time.
[[gnu::target("avx2")]] inline __m256i scaledAvx2(__m256i samples, __m256i volumes) {
  const __m256i p = _mm256_mullo_epi32(samples, volumes);
  // Division by 256 toward zero: negative products are raised by 255 first.
  return _mm256_srai_epi32(_mm256_add_epi32(p, _mm256_and_si256(_mm256_srai_epi32(p, 31), _mm256_set1_epi32(255))), 8);
}

[[gnu::target("avx2")]] void addRunAvx2(const std::int16_t* run, int frames, int left, int right, std::int32_t* sum,
                                        bool stereo) {
  const __m256i volumes = _mm256_setr_epi32(left, right, left, right, left, right, left, right);
  int i = 0;
  if (stereo) {
    for (; i + 4 <= frames; i += 4) {
      const __m256i x = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 2 * i)));
      __m256i* s = reinterpret_cast<__m256i*>(sum + 2 * i);
      _mm256_storeu_si256(s, _mm256_add_epi32(_mm256_loadu_si256(s), scaledAvx2(x, volumes)));
    }
    addRunPlain<true>(run + 2 * i, frames - i, left, right, sum + 2 * i);
  } else {
    const __m256i twice = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    for (; i + 4 <= frames; i += 4) {
      const __m256i x = _mm256_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(run + i)));
      __m256i* s = reinterpret_cast<__m256i*>(sum + 2 * i);
      _mm256_storeu_si256(s, _mm256_add_epi32(_mm256_loadu_si256(s),
                                              scaledAvx2(_mm256_permutevar8x32_epi32(x, twice), volumes)));
    }
    addRunPlain<false>(run + i, frames - i, left, right, sum + 2 * i);
  }
}

using AddRun = void (*)(const std::int16_t*, int, int, int, std::int32_t*, bool);

AddRun addRun() {
  static const AddRun chosen = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? addRunAvx2 : addRunBase;
  }();
  return chosen;
}

}  // namespace

std::int32_t AudioMix::startPlayback() {
  DeviceInstance* device = playDevice();
  if (!device) return 0;
  device->acquire();
  // A device whose set-up failed has no buffers to circulate: it is set up
  // once more, and when that fails too the request fails with its error
  // (the engine stays stopped and can be asked again).
  std::uint32_t rc = MCIERR_SUCCESS;
  if (!device->isReady()) rc = device->setup(16, 44100, 2);
  if (rc == MCIERR_SUCCESS && (!device->isReady() || !device->buffers() || device->bufferCount() <= 0 ||
                               device->bufferSize() < 4))
    rc = MCIERR_INVALID_BUFFER;
  if (rc != MCIERR_SUCCESS) {
    device->release();
    return static_cast<std::int32_t>(rc);
  }

  if (playBufferCount_.load() == -1) {
    playBufferSize_ = device->bufferSize();
    playBufferCount_ = device->bufferCount();
    if (!mixAccumulator_) mixAccumulator_.reset(new std::int32_t[static_cast<std::size_t>(playBufferSize_ / 2)]);
    framesPerBuffer_ = playBufferSize_ / 4;
    createPlayEngine();
  }

  MCI_SET_PARMS volume{0, MCI_SET_AUDIO_ALL, kOutputVolume, 0};
  mciSendCommand(device->deviceId(), MCI_SET, MCI_WAIT | MCI_SET_AUDIO | MCI_SET_VOLUME, &volume, 0);

  MCI_MIX_BUFFER* buffers = device->buffers();
  MCI_MIXSETUP_PARMS* mix = device->mixSetup();
  playBuffers_ = buffers;
  playMixSetup_ = mix;

  const std::int32_t count = playBufferCount_;
  const std::int32_t size = playBufferSize_;
  const auto rate = static_cast<std::int32_t>(device->samplesPerSec());
  const std::int32_t premix = std::min(count, rate / size + rate % size);
  {
    os::CritSecGuard guard;
    // Wakes left over from a stopped playback must not refill buffers that
    // are queued afresh now.
    for (std::int32_t k = 0; k < count; k++) playSemaphores_[k].reset();
    bool mixing = true;
    for (std::int32_t k = 0; k < count; k++) {
      if (mixing && k < premix) {
        mixing = mixBuffer(&buffers[k]) != 0;
      } else {
        std::memset(buffers[k].pBuffer, 0, static_cast<std::size_t>(size));
        buffers[k].ulUserParm = 0;
      }
    }
    stopped_ = false;
    mix->pmixWrite(mix->ulMixHandle, buffers, static_cast<std::uint32_t>(count));
  }
  return 0;
}

std::int32_t AudioMix::createPlayEngine() {
  const std::int32_t count = playBufferCount_;
  playSemaphores_.reset(new os::EventSemaphore[static_cast<std::size_t>(count)]);
  playMuxWait_ = std::make_unique<os::MuxWaitSemaphore>();
  for (std::int32_t k = 0; k < count; k++) playMuxWait_->add(&playSemaphores_[k], static_cast<std::uint32_t>(k));
  refillEvent_ = std::make_unique<os::EventSemaphore>();
  sourceSlots_ = StreamTable::instance()->sources();

  mixerThreadRunning_ = true;
  refillThreadRunning_ = true;
  try {
    mixerThread_.start([this] { mixerThread(); }, kThreadStack);
    refillThread_.start([this] { refillThread(); }, kThreadStack);
  } catch (const IException&) {
    // Without a thread the premixed buffers play once and playback stalls.
  }
  return 0;
}

void AudioMix::mixerThread() {
  mixerThreadId_ = IThread::currentId();
  while (mixerThreadRunning_.load(std::memory_order_acquire)) {
    std::uint32_t k = 0;
    if (playMuxWait_->waitAny(&k) != 0) continue;
    bool mixed = false;
    {
      os::CritSecGuard guard;
      // Reset before the buffer is queued again, so that its next wake
      // cannot be lost; a wake that startPlayback already reset is stale.
      const bool posted = playSemaphores_[k].reset() == 0;
      if (posted && !stopped_.load(std::memory_order_acquire)) {
        MCI_MIX_BUFFER* buffer = playBuffers_.load(std::memory_order_acquire);
        MCI_MIXSETUP_PARMS* mix = playMixSetup_.load(std::memory_order_acquire);
        mixBuffer(&buffer[k]);
        mix->pmixWrite(mix->ulMixHandle, &buffer[k], 1);
        mixed = true;
      }
    }
    if (mixed) refillEvent_->post();
  }
}

void AudioMix::refillThread() {
  refillThreadId_ = IThread::currentId();
  for (;;) {
    refillEvent_->wait();
    if (!refillThreadRunning_.load(std::memory_order_acquire)) return;
    // Reset before the fills: a buffer mixed meanwhile asks for another round.
    refillEvent_->reset();
    AudioSource* const* slots = sourceSlots_.load(std::memory_order_acquire);
    for (int slot = 0; slots && slot < StreamTable::kSlots; slot++) {
      if (!refillThreadRunning_.load(std::memory_order_acquire)) return;
      AudioSource* source = slots[slot];
      if (!source || !source->isActive()) continue;
      os::CritSecGuard guard;
      source->fill(1);
    }
  }
}

std::int32_t AudioMix::mixBuffer(MCI_MIX_BUFFER* buffer) {
  const os::NoAllocationGuard realtime;  // runs inside the engine's lock, once per buffer
  const std::size_t samples = static_cast<std::size_t>(playBufferSize_.load(std::memory_order_relaxed) / 2);
  const std::size_t bytes = static_cast<std::size_t>(playBufferSize_.load(std::memory_order_relaxed));
  std::int32_t* sums = mixAccumulator_.get();
  std::fill(sums, sums + samples, 0);

  if (paused_.load(std::memory_order_acquire)) {
    std::memset(buffer->pBuffer, 0, bytes);
    buffer->ulUserParm = 0;
    return 1;
  }

  bool found = false;
  bool playsOn = false;
  if (AudioSource* const* slots = sourceSlots_.load(std::memory_order_acquire)) {
    for (int slot = 0; slot < StreamTable::kSlots; slot++) {
      AudioSource* source = slots[slot];
      if (!source || !source->isActive()) continue;
      found = true;
      if (mixSource(source) == 1) playsOn = true;
    }
  }
  if (!playsOn) {
    buffer->ulUserParm = 1;
    stopped_ = true;
  } else {
    buffer->ulUserParm = 0;
  }
  if (!found) {
    std::memset(buffer->pBuffer, 0, bytes);
    return 0;
  }

  auto* out = static_cast<std::int16_t*>(buffer->pBuffer);
  for (std::size_t i = 0; i < samples; i++) out[i] = static_cast<std::int16_t>(std::clamp(sums[i], -32768, 32767));
  if (bytes > samples * 2) std::memset(out + samples, 0, bytes - samples * 2);
  return 1;
}

std::int32_t AudioMix::mixSource(AudioSource* source) {
  AudioFile* file = source->file();
  if (!file) return 0;
  const bool stereo = file->channels() >= 2;
  // The controls are read once per buffer: the window thread changes them
  // without a lock, and a change is heard from the next buffer on.
  const bool muted = source->isMuted() != 0;
  const int balance = source->balance();
  int left = source->leftVolume();
  int right = source->rightVolume();
  if (balance > 0) left = left * ((25600 - 100 * balance) / 256) / 100;
  if (balance < 0) right = right * ((25600 + 100 * balance) / 256) / 100;
  if (muted) left = right = 0;

  const int frames = framesPerBuffer_.load(std::memory_order_relaxed);
  const int perFrame = stereo ? 2 : 1;  // a file of more channels gives its first two
  std::int32_t* sums = mixAccumulator_.get();
  int f = 0;
  while (f < frames) {
    // Whole frames straight from the ring; the rest sample by sample, which
    // is where the ring is filled, a wrapped frame is completed and the end
    // is met, in exactly the order single pulls would meet them.
    const std::int16_t* run = nullptr;
    const int taken = source->takeRun((frames - f) * perFrame, &run);
    const int whole = taken / perFrame;
    if (whole > 0) addRun()(run, whole, left, right, sums + 2 * f, stereo);
    f += whole;
    if (taken > whole * perFrame) {
      int end = 0;
      const int s = run[taken - 1];
      const int r = source->nextSample(end);  // its end flag is not examined
      sums[2 * f] += s * left / 256;
      sums[2 * f + 1] += r * right / 256;
      f++;
      continue;
    }
    if (taken > 0) continue;

    int end = 0;
    int s = source->nextSample(end);
    if (end != 0) {
      if (source->loop() != 1) return 0;
      // A looping source starts again at once and goes on in this very
      // frame; one that yields nothing even after the restart has ended.
      source->play();
      s = source->nextSample(end);
      if (end != 0) return 0;
    }
    const int r = stereo ? source->nextSample(end) : s;
    sums[2 * f] += s * left / 256;
    sums[2 * f + 1] += r * right / 256;
    f++;
  }
  return 1;
}

void AudioMix::postPlayedBuffer() {
  const os::NoAllocationGuard realtime;  // the audio system's thread, once per buffer
  if (stopped_.load(std::memory_order_acquire) || !playSemaphores_) return;
  const std::int32_t count = playBufferCount_.load(std::memory_order_relaxed);
  const std::int32_t position = playPosition_.load(std::memory_order_relaxed);
  if (position < 0 || position >= count) return;
  playSemaphores_[position].post();
  playPosition_.store(position + 1 == count ? 0 : position + 1, std::memory_order_relaxed);
}

std::int32_t AudioMix::stopPlayback(StopNotice notice, DeviceRelease release) {
  {
    // The mixer tests stopped_ and queues its buffer inside the lock, so
    // once this returns no buffer is queued behind the stop below. The lock
    // is not held across the stop, which waits for a running event routine.
    os::CritSecGuard guard;
    stopped_ = true;
    paused_ = false;
  }
  if (DeviceInstance* device = playDevice()) device->stop(release == DeviceRelease::release);
  playPosition_ = 0;
  const HWND window = notifyWindow_.load(std::memory_order_acquire);
  if (notice == StopNotice::notify && window) WinPostCommand(window, ids::command::kPlaybackEnded, 0);
  return 0;
}

std::int32_t AudioMix::togglePause() {
  const bool now = !paused_.load(std::memory_order_acquire);
  paused_ = now;
  if (DeviceInstance* device = playDevice()) device->pause(now);
  return 0;
}

std::int32_t AudioMix::stopPlayEngine() {
  if (!playSemaphores_) return 0;
  stopped_ = true;
  mixerThreadRunning_ = false;
  playSemaphores_[0].post();
  mixerThread_.waitForThread();
  // After the stop no event routine runs for a queued buffer, so none can
  // post into the semaphores freed below.
  if (DeviceInstance* device = playDevice()) device->stop(false);

  refillThreadRunning_ = false;
  refillEvent_->post();
  refillThread_.waitForThread();
  mixerThreadId_ = 0;
  refillThreadId_ = 0;

  playMuxWait_->clear();
  playMuxWait_.reset();
  playSemaphores_.reset();
  mixAccumulator_.reset();
  refillEvent_.reset();
  return 0;
}
