#include "engine/AudioSource.h"

#include "platform/os/CriticalSection.h"

#include <algorithm>
#include <cstring>
#include <new>

std::atomic<long> AudioSource::outputRate_{4400};

SampleRing::SampleRing(int capacity)
    : data(std::make_unique_for_overwrite<std::int16_t[]>(static_cast<std::size_t>(capacity) + 1)), size(capacity + 1) {}

AudioSource::AudioSource() : raw_(std::make_unique_for_overwrite<std::int16_t[]>(kChunkSamples)) {}

AudioSource::~AudioSource() = default;

bool AudioSource::canBind(const AudioFile* file) {
  return file && file->sampleRate() > 0 && file->channels() > 0 && outputRate() > 0;
}

void AudioSource::bind(AudioFile* file, const ConverterMethod& method) {
  if (!canBind(file)) {
    os::CritSecGuard guard;
    file_.store(nullptr, std::memory_order_release);
    clone_ = nullptr;
    return;
  }
  const long rate = file->sampleRate();
  const int channels = file->channels();
  const long outRate = outputRate();
  const int capacity = static_cast<int>(std::min<long>(kRingSeconds * rate, INT_MAX - 1));
  const std::size_t convertedSize = static_cast<std::size_t>(channels) * kChunkSamples + kConvertedSpare;

  // Everything that may take time (the filter's clone, the allocations, the
  // converter's set-up with its phase table) is done before the lock, so
  // that a bind during playback holds the mixer up only for the swap. The
  // old converter lives until after the swap: a set-up like its own shares
  // its table instead of building it again.
  const double factor = static_cast<double>(outRate) / static_cast<double>(rate);
  HandlePlace place = file->clone();
  std::unique_ptr<SampleRing> ring;
  std::unique_ptr<std::int16_t[]> converted;
  std::unique_ptr<std::int16_t[]> split;
  std::unique_ptr<std::int16_t[]> blocks;
  std::unique_ptr<Resampler> made;
  try {
    ring = std::make_unique<SampleRing>(capacity);
    converted = std::make_unique_for_overwrite<std::int16_t[]>(convertedSize);
    if (channels > 1) {
      split = std::make_unique_for_overwrite<std::int16_t[]>(kChunkSamples);
      blocks = std::make_unique_for_overwrite<std::int16_t[]>(convertedSize);
    }
    made = std::make_unique<Resampler>();
    made->init(method);
    made->setup(factor, channels, 1.0);
  } catch (const std::bad_alloc&) {
    unbind(file, place);
    return;
  }

  os::CritSecGuard guard;
  file_.store(file, std::memory_order_release);
  clone_ = place;
  step_ = static_cast<int>(static_cast<long long>(rate) * 1024 / outRate);
  setVolume(volume());
  capacity_ = capacity;
  ring_.swap(ring);
  resampler_.swap(made);
  // The old chunk's counts must not index the new one, which may be smaller.
  converted_.swap(converted);
  convertedData_ = converted_.get();
  convertedCount_ = 0;
  convertedIndex_ = kNone;
  rawIndex_ = kChunkUsedUp;
  split_.swap(split);
  blocks_.swap(blocks);
  channels_ = channels;
  copied_ = rate == outRate;
  converterHolds_ = false;
  // A call's output is at most (frames + what the converter kept) × factor
  // + 1, and it keeps at most twice its reach.
  const double fit = (kChunkSamples - 2) / factor - 2.0 * resampler_->inputOffset() - 1;
  framesPerRun_ = fit >= kChunkSamples ? kChunkSamples : std::max(1, static_cast<int>(fit));
}

// A format whose buffers cannot be had (a filter may claim any rate or
// channel count) leaves the source unbound, like one without a rate.
void AudioSource::unbind(AudioFile* file, HandlePlace place) {
  os::CritSecGuard guard;
  file->closeClone(place);
  file_.store(nullptr, std::memory_order_release);
  clone_ = nullptr;
}

int AudioSource::fill(int force) {
  os::CritSecGuard guard;
  AudioFile* file = this->file();
  if (!file || !ring_) return -1;
  // The end: everything read, converted and pushed.
  if (samplesRead_ >= file->sampleCount() && convertedIndex_ >= convertedCount_ && rawIndex_ >= rawCount_ &&
      !converterHolds_)
    return -1;
  if (!force && ring_->count >= capacity_ / 4) return 0;

  bool chunkRead = false;
  while (ring_->count < capacity_) {
    if (rawIndex_ >= kChunkSamples && convertedIndex_ >= convertedCount_) {
      rawCount_ = file->read(clone_, raw_.get(), kChunkSamples);
      if (rawCount_ < 1) return -1;
      samplesRead_ += static_cast<std::uint32_t>(rawCount_);
      inputPosition_ = step_ > 0 ? static_cast<int>(samplesRead_ % static_cast<std::uint32_t>(step_)) : 0;
      rawIndex_ = 0;
      convertedIndex_ = 0;
      chunkRead = true;
    }
    const bool more = rawCount_ - rawIndex_ > 0 || converterHolds_;
    if (!more && convertedIndex_ >= convertedCount_) return 0;
    if (chunkRead || (convertedIndex_ >= convertedCount_ && more)) {
      convert();
      chunkRead = false;
    }
    if (!pushConverted()) return 0;
  }
  return 0;
}

// Converts the raw chunk from rawIndex on. The converter takes every input
// sample exactly once: rawIndex advances by what it took, and the rest of
// the chunk follows at the next conversion. Each call gets at most
// framesPerRun_ frames, few enough that their output fits the converted
// chunk, so that the converter keeps no more than its filter's reach (a
// seek then restarts almost at once from the new position).
void AudioSource::convert() {
  const int left = rawCount_ - rawIndex_;
  const std::int16_t* from = raw_.get() + rawIndex_;
  convertedIndex_ = 0;
  if (copied_) {
    convertedData_ = from;
    convertedCount_ = left;
    rawIndex_ = kChunkUsedUp;
    return;
  }
  convertedData_ = converted_.get();
  const int frames = std::min(left / channels_, framesPerRun_);
  int taken = frames;
  int made = 0;
  if (channels_ == 1) {
    made = resampler_->run(taken, kChunkSamples, from, converted_.get());
  } else {
    Resampler::splitChannels(from, frames, channels_, split_.get());
    made = resampler_->run(taken, kChunkSamples, split_.get(), blocks_.get());
    if (made > 0) Resampler::joinChannels(blocks_.get(), kChunkSamples, made, channels_, converted_.get());
  }
  if (made < 0) {
    // A failed conversion leaves nothing to push; the next fill reads on.
    convertedCount_ = 0;
    converterHolds_ = false;
    rawIndex_ = kChunkUsedUp;
    return;
  }
  convertedCount_ = made * channels_;
  rawIndex_ += taken * channels_;
  // A full output may leave samples taken but not yet converted inside the
  // converter (only at extreme rates); a call without input fetches them.
  converterHolds_ = made == kChunkSamples;
  // A partial frame at the end of a short read cannot be converted.
  if (rawCount_ - rawIndex_ < channels_) rawIndex_ = converterHolds_ ? rawCount_ : kChunkUsedUp;
}

bool AudioSource::pushConverted() {
  SampleRing& ring = *ring_;
  while (ring.count < capacity_) {
    if (samplesRead_ - static_cast<std::uint32_t>(rawCount_) >= playLimit()) return false;
    if (convertedIndex_ >= convertedCount_) {
      inputPosition_ = convertedIndex_ = kNone;
      return true;
    }
    // Whole runs up to the ring's end or the converted chunk's end at once.
    const int room = std::min(capacity_ - ring.count, ring.size - ring.write - (ring.read == 0 ? 1 : 0));
    const int n = std::min(room, convertedCount_ - convertedIndex_);
    if (n <= 0) return false;  // the ring refuses: cannot happen below capacity
    std::memcpy(ring.data.get() + ring.write, convertedData_ + convertedIndex_,
                static_cast<std::size_t>(n) * sizeof(std::int16_t));
    ring.write += n;
    if (ring.write == ring.size) ring.write = 0;
    ring.count += n;
    convertedIndex_ += n;
    // Counted modulo 2^32: it starts again from "none" after a used-up chunk.
    inputPosition_ = static_cast<int>(static_cast<std::uint32_t>(inputPosition_) +
                                      static_cast<std::uint32_t>(n) * static_cast<std::uint32_t>(step_));
  }
  return true;
}

void AudioSource::play() {
  os::CritSecGuard guard;
  seek(start_);
  fill(1);
  stopped_.store(0, std::memory_order_relaxed);
}

void AudioSource::restartStream() {
  if (ring_) ring_->empty();
  // The converter's history belongs to the old position: after a seek
  // it would otherwise put samples from there before the new ones.
  if (resampler_) resampler_->restart();
  converterHolds_ = false;
  inputPosition_ = convertedIndex_ = kNone;
  rawIndex_ = kChunkUsedUp;
}

// A stream started at silence rings at a position past the start (a click
// at every Play from the middle); started at the old position's history it
// would let old samples through. The filter's reach of samples just before
// the new position makes the stream sound as if it had played up to there.
void AudioSource::loadHistory(AudioFile* file, std::uint32_t position) {
  if (copied_ || !resampler_ || channels_ < 1) return;
  const long frames = std::min<long>({resampler_->inputOffset(), static_cast<long>(position / channels_),
                                      kChunkSamples / channels_});
  if (frames <= 0) return;
  const long samples = frames * channels_;
  file->seek(clone_, position - static_cast<std::uint32_t>(samples));
  // The chunk buffer is free: the next fill reads a new chunk into it.
  if (file->read(clone_, raw_.get(), samples) != samples) return;
  const std::int16_t* history = raw_.get();
  if (channels_ > 1) {
    Resampler::splitChannels(raw_.get(), static_cast<int>(frames), channels_, split_.get());
    history = split_.get();
  }
  resampler_->restart(history, static_cast<int>(frames));
}

int AudioSource::seek(std::uint32_t position) {
  os::CritSecGuard guard;
  AudioFile* file = this->file();
  if (!file) return -1;
  start_ = position;
  restartStream();
  loadHistory(file, position);
  file->seek(clone_, position);
  samplesRead_ = position == 0 ? 0 : position - 1;
  return 0;
}

void AudioSource::rewind() {
  stop();
  os::CritSecGuard guard;
  AudioFile* file = this->file();
  if (!file) return;
  start_ = 0;
  playLimit_.store(kNoLimit, std::memory_order_relaxed);
  file->rewind(clone_);
  restartStream();
  samplesRead_ = 0;
}

void AudioSource::resetValues() {
  loop_.store(0, std::memory_order_relaxed);
  stopped_.store(1, std::memory_order_relaxed);
  pauseRequested_.store(1, std::memory_order_relaxed);
  muted_.store(0, std::memory_order_relaxed);
  setVolume(255);
  balance_.store(0, std::memory_order_relaxed);
  samplesRead_ = 0;
  start_ = 0;
  playLimit_.store(kNoLimit, std::memory_order_relaxed);
  file_.store(nullptr, std::memory_order_release);
  clone_ = nullptr;
  restartStream();
}

void AudioSource::reset() {
  os::CritSecGuard guard;
  if (AudioFile* file = this->file(); file && clone_) file->closeClone(clone_);
  resetValues();
}

void AudioSource::syncIndex() {
  os::CritSecGuard guard;
  const int index = inputPosition_ / 1024;
  // A position counted on past "none" has wrapped: it names no sample.
  convertedIndex_ = index < 0 ? kNone : index % 2 != 0 ? index + 1 : index;
}

void AudioSource::setVolume(std::int16_t volume) {
  volume_.store(volume, std::memory_order_relaxed);
  leftVolume_.store(volume, std::memory_order_relaxed);
  rightVolume_.store(volume, std::memory_order_relaxed);
}
