#pragma once

#include "engine/ConverterMethod.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ResamplerSlots;

// Converts a stream of signed 16-bit samples from a file's rate to the
// engine's output rate, block by block, by linear interpolation or with a
// Kaiser-windowed sinc filter. State carries over between calls, so a long
// stream can be converted in pieces; every output sample depends only on the
// stream, never on how it was split into calls.
//
// Each playback source owns one. Not thread-safe: the engine calls it on the
// read-ahead and mixer threads inside its process-wide lock. setup allocates
// all a stream needs; run allocates nothing.
class Resampler {
 public:
  Resampler() = default;
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // The method: linearOnly = 1 interpolates linearly; else the large (1) or
  // small (0) filter table, interpolate = 1 interpolating between its
  // entries. Takes effect at the next setup.
  void init(int largeFilter, int linearOnly, int interpolate);
  void init(const ConverterMethod& m) { init(m.largeFilter, m.linearOnly, m.interpolate); }

  // Starts a new stream: factor = output rate / input rate, gain scales the
  // filter (1.0 for unity gain). A factor that is not a positive number, or
  // no channels, leaves the resampler unusable (run returns -1).
  void setup(double factor, int channels, double gain);

  // in holds one block of inCount samples per channel, block c at
  // in + c * inCount; out receives the same layout with blocks of outCount.
  // On return inCount holds the samples per channel taken from in; the
  // caller passes the rest again at the start of the next call. Returns the
  // samples made per channel: only outputs whose whole filter reach is
  // already in hand are made, the rest wait for more input. -1 when the
  // factor is too small for the filter's reach or setup failed (inCount is
  // then left as it was).
  int run(int& inCount, int outCount, const std::int16_t* in, std::int16_t* out);

  // Starts the stream again with the same set-up, as if setup had just run:
  // nothing of the input so far is kept. Allocates nothing.
  void restart();
  // The same, but the new stream is preceded by `frames` samples per
  // channel of history (block c at history + c * frames) instead of
  // silence: the last inputOffset() of them, silence before any fewer.
  // A stream that goes on from the middle of a file then converts as if it
  // had run from the start. Allocates nothing.
  void restart(const std::int16_t* history, int frames);

  void freeBuffers();
  // Frees the buffers and the resampler, which must come from new.
  static void destroy(Resampler* resampler);

  // Input samples kept before the current instant (ten for linear
  // interpolation, the filter's reach plus ten otherwise); 0 before setup.
  int inputOffset() const { return xoff_; }

  // Interleaved frames into one block per channel (block c at
  // blocks + c * count) and blocks (block c at blocks + c * stride) back into
  // interleaved frames: the layouts of run and of files. Stereo goes through
  // vectors, as these copies cost a good part of a conversion.
  static void splitChannels(const std::int16_t* frames, int count, int channels, std::int16_t* blocks);
  static void joinChannels(const std::int16_t* blocks, int stride, int count, int channels, std::int16_t* frames);

  // Which build of the hot loops this processor runs ("AVX-512", "AVX2" or
  // "baseline"), and the loop this stream's set-up chose, with the build;
  // for the benchmarks to report what they measured.
  static const char* vectorUnit();
  const char* loopName() const;

 private:
  // The largest slot table setup builds, in coefficients. Streams with the
  // same set-up share one table, so a mix of many files at one rate holds
  // it once.
  static constexpr int kPhaseCacheBudget = 1 << 22;

  enum class Plan { Unusable, Linear, PhaseSlots, UpSlots, Generic };

  void plan();
  void buildSlots(int slots);
  int wingCoefficients(int phase, bool rightWing, std::int16_t* dst) const;
  int slotCoefficientsFor(int phase, std::int16_t* dst) const;
  int produce(int limit);
  int produceGeneric(int limit);
  void dropConsumedInput();

  int interpolate_ = 0;
  int largeFilter_ = 0;
  int linearOnly_ = 0;
  std::vector<std::vector<std::int16_t>> inBuffers_;
  std::uint32_t time_ = 0;
  double factor_ = 0.0;
  int channels_ = 0;
  int firstCall_ = 0;
  double gain_ = 1.0;

  // Derived by setup for the stream.
  Plan method_ = Plan::Unusable;
  bool reachTooLarge_ = false;
  int xoff_ = 0;
  int filled_ = 0;             // samples held in each input buffer
  std::uint32_t dt_ = 0;       // output step in input samples, 15 fraction bits
  std::uint32_t dhb_ = 0;      // table step when downsampling, 7 fraction bits
  int scale_ = 0;
  const std::int16_t* coefficients_ = nullptr;
  const std::int16_t* differences_ = nullptr;
  int entries_ = 0;
  // Coefficients of both wings per slot, laid out to match the input samples
  // from i - leftLength + 1 on, zero-padded to stride.
  int leftLength_ = 0;
  int stride_ = 0;
  int slotShift_ = 0;
  // Phase slots are stored in the order a stream visits them: each output
  // takes the next slot, so the table is read front to back however large.
  // Slot (phase >> slotShift) sits at (phase >> slotShift) * slotInverse_
  // modulo slotCount_.
  int slotCount_ = 0;
  std::uint32_t slotInverse_ = 0;
  std::shared_ptr<const ResamplerSlots> slots_;
  std::vector<std::int16_t> genericCoefficients_;
  std::vector<std::int16_t*> channelInputs_;
  std::vector<std::int16_t*> channelOutputs_;
};
