#pragma once

#include "engine/AudioFile.h"
#include "engine/ConverterMethod.h"
#include "engine/Resampler.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>

// Converted samples of one source waiting for the mixer: interleaved frames
// at the output rate with the file's channel count. It holds at most
// size - 1 samples; a push into a full ring is refused and the sample lost.
// Guarded by the process-wide lock (os::enterCritSec) like its source.
struct SampleRing {
  explicit SampleRing(int capacity);

  bool push(std::int16_t sample) {
    if (write + 1 == read || (write + 1 == size && read == 0)) return false;
    data[write] = sample;
    if (++write == size) write = 0;
    ++count;
    return true;
  }
  // 0 when the ring is empty.
  std::int16_t take() {
    if (read == size) read = 0;
    if (write == read) return 0;
    --count;
    return data[read++];
  }
  // Takes up to `most` samples that lie in one piece (the ring wraps);
  // *run points at them until the ring is next written. 0 when empty.
  int takeRun(int most, const std::int16_t** run) {
    if (read == size) read = 0;
    if (write == read) return 0;
    int n = write > read ? write - read : size - read;
    if (n > most) n = most;
    *run = data.get() + read;
    read += n;
    count -= n;
    return n;
  }
  void empty() { count = read = write = 0; }

  std::unique_ptr<std::int16_t[]> data;
  int write = 0;
  int read = 0;
  int size = 0;
  int count = 0;
};

// The playback stream of one track: reads its file through a clone of its
// own, converts it to the output rate and keeps it ready in a ring for the
// mixer, and carries the track's controls.
//
// Threads and locks: bind, fill, play, seek, rewind, reset and syncIndex
// take the process-wide lock themselves (it is recursive), on whichever
// thread calls them. nextSample does not: its caller holds the lock around
// a whole buffer's worth of calls (its own fill re-enters the lock when the
// ring runs dry). The track controls (loop, stop, pause, mute, volumes,
// balance, play limit) are atomic words, set and read without the lock.
// The stream table owns the sources; a source never owns its file.
class AudioSource {
 public:
  static constexpr int kChunkSamples = 16384;
  static constexpr int kChunkUsedUp = kChunkSamples + 1;  // rawIndex: the raw chunk is used up
  static constexpr int kNone = INT_MAX;                   // convertedIndex: nothing left to push
  static constexpr std::uint32_t kNoLimit = 0xffffffffu;
  static constexpr int kRingSeconds = 3;
  static constexpr int kConvertedSpare = 50;

  AudioSource();
  ~AudioSource();  // the clone is left to the file, which closes it
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  // A file without a sample rate or without channels cannot be bound (nor
  // any file while the output rate is 0).
  static bool canBind(const AudioFile* file);

  // Attaches to `file` with a new clone, ring and converted chunk, and sets
  // the resampler up for the file's rate with the given method. A file that
  // cannot be bound leaves the source unbound.
  void bind(AudioFile* file, const ConverterMethod& method);
  // Tops the ring up from the file: 0, or -1 at the end of the data (or
  // unbound). Unforced, it returns at once while the ring is a quarter full.
  int fill(int force);
  // One sample from the ring; `end` becomes -1 (and the source stops) when
  // nothing is left. The caller holds the process-wide lock.
  std::int16_t nextSample(int& end);
  // The mixer's bulk pull: up to `most` samples already in the ring, in one
  // piece, without filling it (nextSample fills when the ring is empty).
  // Inside the lock, like nextSample.
  int takeRun(int most, const std::int16_t** run) {
    SampleRing* ring = ring_.get();
    return ring ? ring->takeRun(most, run) : 0;
  }

  void play();  // seek to the start position, forced fill, playing
  void stop() {
    pauseRequested_.store(1, std::memory_order_relaxed);
    stopped_.store(1, std::memory_order_relaxed);
  }
  // Only asks: the source's output stays as it is.
  void pause() { pauseRequested_.store(1, std::memory_order_relaxed); }
  void toggleLoop() { loop_.fetch_xor(1, std::memory_order_relaxed); }
  // Positions in samples of the file (frame × channels). -1 when unbound.
  int seek(std::uint32_t position);
  void rewind();
  // Closes the clone and returns every value to its initial state; the
  // ring, chunks and resampler are kept for the next bind.
  void reset();
  void syncIndex();

  int isActive() const { return !stopped_.load(std::memory_order_relaxed) && file() != nullptr; }
  AudioFile* file() const { return file_.load(std::memory_order_acquire); }
  int loop() const { return loop_.load(std::memory_order_relaxed); }
  int isStopped() const { return stopped_.load(std::memory_order_relaxed); }
  int isPauseRequested() const { return pauseRequested_.load(std::memory_order_relaxed); }
  int isMuted() const { return muted_.load(std::memory_order_relaxed); }
  std::int16_t balance() const { return balance_.load(std::memory_order_relaxed); }
  std::int16_t volume() const { return volume_.load(std::memory_order_relaxed); }
  std::int16_t leftVolume() const { return static_cast<std::int16_t>(leftVolume_.load(std::memory_order_relaxed)); }
  std::int16_t rightVolume() const {
    return static_cast<std::int16_t>(rightVolume_.load(std::memory_order_relaxed));
  }
  std::uint32_t playLimit() const { return playLimit_.load(std::memory_order_relaxed); }

  void setMuted(int muted) { muted_.store(muted, std::memory_order_relaxed); }
  void setBalance(std::int16_t balance) { balance_.store(balance, std::memory_order_relaxed); }
  void setLeftVolume(std::int16_t volume) { leftVolume_.store(volume, std::memory_order_relaxed); }
  void setRightVolume(std::int16_t volume) { rightVolume_.store(volume, std::memory_order_relaxed); }
  void setVolume(std::int16_t volume);
  int setPlayLimit(std::uint32_t limit) {
    playLimit_.store(limit, std::memory_order_relaxed);
    return 0;
  }

  // Frames per second of the mix, for every bind from now on: 4400 until
  // the engine's initialisation sets 44,100.
  static void setOutputRate(long rate) { outputRate_.store(rate, std::memory_order_relaxed); }
  static long outputRate() { return outputRate_.load(std::memory_order_relaxed); }

  // The stream's state, for the engine's checks and the tests; read them
  // inside the process-wide lock while other threads use the source.
  const SampleRing* ring() const { return ring_.get(); }
  const Resampler* resampler() const { return resampler_.get(); }
  HandlePlace clone() const { return clone_; }
  int capacity() const { return capacity_; }
  int step() const { return step_; }
  std::uint32_t samplesRead() const { return samplesRead_; }
  std::uint32_t start() const { return start_; }
  int convertedIndex() const { return convertedIndex_; }
  int convertedCount() const { return convertedCount_; }
  int inputPosition() const { return inputPosition_; }

 private:
  void resetValues();
  void unbind(AudioFile* file, HandlePlace place);
  void restartStream();  // the ring emptied, the next fill reads a new chunk
  // Gives the converter the frames just before `position` as its history;
  // leaves the clone anywhere (the caller seeks it).
  void loadHistory(AudioFile* file, std::uint32_t position);
  void convert();
  bool pushConverted();  // false when the play limit is reached

  static std::atomic<long> outputRate_;

  std::atomic<int> loop_{0};
  std::atomic<int> stopped_{1};
  std::atomic<int> pauseRequested_{1};
  std::unique_ptr<Resampler> resampler_;
  std::unique_ptr<SampleRing> ring_;
  std::atomic<AudioFile*> file_{nullptr};
  HandlePlace clone_ = nullptr;
  std::atomic<std::int16_t> volume_{255};
  std::atomic<std::int16_t> balance_{0};
  std::atomic<int> muted_{0};
  std::unique_ptr<std::int16_t[]> converted_;
  std::unique_ptr<std::int16_t[]> raw_;
  // The chunk pushed to the ring: converted_, or at the output rate the raw
  // chunk itself, which is read again only once it is pushed.
  const std::int16_t* convertedData_ = nullptr;
  int convertedCount_ = 0;
  int rawIndex_ = kChunkUsedUp;
  int step_ = 0;
  int capacity_ = 0;
  int inputPosition_ = kNone;
  std::atomic<int> leftVolume_{255};
  std::atomic<int> rightVolume_{255};
  int rawCount_ = 0;
  int convertedIndex_ = kNone;
  std::uint32_t samplesRead_ = 0;
  std::uint32_t start_ = 0;
  std::atomic<std::uint32_t> playLimit_{kNoLimit};

  // How the bound file's chunks are converted: copied at the output rate,
  // else through per-channel blocks (split_ in, blocks_ out) when there are
  // two or more channels.
  int channels_ = 0;
  bool copied_ = false;
  int framesPerRun_ = kChunkSamples;
  bool converterHolds_ = false;  // the last conversion filled its output
  std::unique_ptr<std::int16_t[]> split_;
  std::unique_ptr<std::int16_t[]> blocks_;
};

inline std::int16_t AudioSource::nextSample(int& end) {
  end = 0;
  SampleRing* ring = ring_.get();
  if (!ring || ring->count == 0) {
    fill(1);
    ring = ring_.get();
    if (!ring || ring->count == 0) {
      end = -1;
      stop();
      return 0;
    }
  }
  return ring->take();
}
