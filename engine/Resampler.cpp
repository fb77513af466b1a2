#include "engine/Resampler.h"

#include "engine/ResamplerLoops.h"
#include "engine/ResamplerTables.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

// One set-up's coefficients of both wings per slot, and the right-wing taps
// of each; never written once built.
struct ResamplerSlots {
  std::vector<std::int16_t> coefficients;
  std::vector<std::int16_t> reach;
  int reachMax = 0;
};

using resampler_loops::Block;
using resampler_loops::clampSample;
using resampler_loops::filterOutput;
using resampler_loops::kernels;

namespace {

constexpr int kBlock = 4096;          // input samples a block can hold
constexpr int kBufferSize = 4096 + 256;  // the block and room for padded reads
constexpr int kLinearOffset = 10;

// The largest magnitude of (wings >> 2) that still matters for the scale:
// beyond it every output is at a rail. Clamping to it first keeps the scaled
// sum within 32 bits (|scale| < 2^30, setup's bound), so that a vector unit
// scales and clamps with the same result as filterOutput.
int wingLimitFor(int scale) {
  const long long s = scale < 0 ? -static_cast<long long>(scale) : scale;
  return s == 0 ? 0 : static_cast<int>((1LL << 28) / s + 1);
}

int linearLoop(const Block& b) {
  std::uint32_t t = b.t;
  int n = 0;
  for (; n < b.limit; ++n) {
    const int i = static_cast<int>(t >> 15);
    const std::int32_t f = static_cast<std::int32_t>(t & 0x7fff);
    if (i + 1 > b.last) break;
    for (int ch = 0; ch < b.channels; ++ch) {
      const std::int32_t v = b.x[ch][i] * (32768 - f) + b.x[ch][i + 1] * f;
      b.y[ch][n] = clampSample((v + 16384) >> 15);
    }
    t += b.dt;
  }
  return n;
}

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

void Resampler::init(int large, int linear, int interp) {
  largeFilter_ = large;
  linearOnly_ = linear;
  interpolate_ = interp;
  gain_ = 1.0;
}

void Resampler::setup(double newFactor, int newChannels, double newGain) {
  // Held until the new plan is made, so that a set-up like the last one
  // takes up its table again rather than building it anew.
  const std::shared_ptr<const ResamplerSlots> kept = slots_;
  freeBuffers();
  factor_ = newFactor;
  channels_ = newChannels;
  gain_ = newGain;
  firstCall_ = 1;
  time_ = 0;
  filled_ = 0;
  xoff_ = 0;
  reachTooLarge_ = false;
  method_ = Plan::Unusable;
  // A step of 2^15 input samples per output or more is no conversion the
  // buffers could follow; a rate of 0 from a file gives an infinite factor.
  const double step = 32768.0 / factor_ + 0.5;
  if (!(factor_ > 0.0) || !std::isfinite(factor_) || !(step < 1073741824.0) || channels_ < 1 ||
      !(std::fabs(gain_) * 14746.0 < 1073741824.0))
    return;
  dt_ = static_cast<std::uint32_t>(step);
  inBuffers_.assign(channels_, std::vector<std::int16_t>(kBufferSize, 0));
  channelInputs_.resize(channels_);
  for (int c = 0; c < channels_; ++c) channelInputs_[c] = inBuffers_[c].data();
  channelOutputs_.resize(channels_);
  plan();
}

void Resampler::restart() {
  for (std::vector<std::int16_t>& buffer : inBuffers_) std::fill(buffer.begin(), buffer.end(), 0);
  firstCall_ = 1;
  time_ = 0;
  filled_ = 0;
}

void Resampler::restart(const std::int16_t* history, int frames) {
  restart();
  if (!history || frames <= 0 || xoff_ <= 0 || static_cast<int>(inBuffers_.size()) != channels_) return;
  // The first run starts at instant xoff: what lies before it is the history.
  const int n = std::min(frames, xoff_);
  for (int c = 0; c < channels_; ++c)
    std::memcpy(inBuffers_[c].data() + xoff_ - n, history + static_cast<std::size_t>(c) * frames + frames - n,
                n * sizeof(std::int16_t));
}

void Resampler::plan() {
  if (linearOnly_) {
    method_ = Plan::Linear;
    xoff_ = kLinearOffset;
    return;
  }
  const ResamplerTable& table = largeFilter_ ? largeResamplerTable() : smallResamplerTable();
  coefficients_ = table.coefficients;
  differences_ = table.differences;
  entries_ = table.entries;
  scale_ = static_cast<int>(table.unityGain * gain_);
  if (factor_ < 1.0) scale_ = static_cast<int>(scale_ * factor_ + 0.5);

  const double reach = (table.span + 1) / 2.0 * std::max(1.0, 1.0 / factor_) + 10;
  xoff_ = static_cast<int>(std::min(reach, 1e9));
  if (2 * static_cast<long long>(xoff_) > kBlock) {
    reachTooLarge_ = true;
    return;
  }

  int leftMax = 0;
  int rightMax = 0;
  if (factor_ >= 1.0) {
    leftMax = rightMax = entries_ / 256;
  } else {
    const double dh = std::min(256.0, 256.0 * factor_);
    dhb_ = static_cast<std::uint32_t>(dh * 128 + 0.5);
    leftMax = ceilDiv(128 * entries_, static_cast<int>(dhb_));
    rightMax = ceilDiv(128 * (entries_ - 1), static_cast<int>(dhb_));
  }
  leftLength_ = leftMax;
  // Padding the slots to whole vectors lets the dot product run without a
  // remainder; the zero taps read into the buffer's spare room.
  stride_ = (leftMax + rightMax + 15) / 16 * 16;

  // The phases a stream visits are the multiples of the largest power of
  // two dividing the step, so each gets a slot of its own when they are few.
  slotShift_ = std::min(15, std::countr_zero(dt_));
  const int phaseSlots = 32768 >> slotShift_;
  const bool upWithoutInterpolation = factor_ >= 1.0 && !interpolate_;
  // Read front to back, a table of every phase is the fastest form, with
  // or without interpolation.
  if (phaseSlots <= 512 || phaseSlots * stride_ <= kPhaseCacheBudget) {
    method_ = Plan::PhaseSlots;
    buildSlots(phaseSlots);
  } else if (upWithoutInterpolation) {
    // Without interpolation an upsampling phase matters only through its
    // table index and whether it falls exactly on an entry.
    method_ = Plan::UpSlots;
    buildSlots(512);
  } else {
    method_ = Plan::Generic;
    genericCoefficients_.assign(stride_, 0);
  }
}

namespace {

// What a slot table depends on besides the filter's fixed shape.
struct SlotKey {
  const std::int16_t* table;
  int interpolate;
  bool up;
  bool upSlots;
  std::uint32_t dhb;
  std::uint32_t dt;
  friend bool operator==(const SlotKey&, const SlotKey&) = default;
};

// The tables in use, found by their set-up; a table goes when its last
// stream does.
std::mutex slotStoreLock;
std::vector<std::pair<SlotKey, std::weak_ptr<const ResamplerSlots>>> slotStore;

}  // namespace

void Resampler::buildSlots(int slots) {
  const bool upSlots = method_ == Plan::UpSlots;
  slotCount_ = upSlots ? 512 : slots;
  // The step between the slots of consecutive outputs is odd (slots is the
  // phase count the step leaves), so it has an inverse modulo slots.
  const std::uint32_t step = upSlots ? 0 : (dt_ >> slotShift_) & static_cast<std::uint32_t>(slots - 1);
  std::uint32_t inverse = step;
  for (int k = 0; k < 5; ++k) inverse *= 2 - step * inverse;
  slotInverse_ = slots > 1 ? inverse : 0;

  const SlotKey key{coefficients_, interpolate_, factor_ >= 1.0, upSlots, factor_ >= 1.0 ? 0 : dhb_, upSlots ? 0 : dt_};
  std::lock_guard<std::mutex> lock(slotStoreLock);
  std::erase_if(slotStore, [](const auto& entry) { return entry.second.expired(); });
  for (const auto& entry : slotStore)
    if (entry.first == key && (slots_ = entry.second.lock())) return;

  auto made = std::make_shared<ResamplerSlots>();
  made->coefficients.assign(static_cast<std::size_t>(slots) * stride_, 0);
  made->reach.assign(slots, 0);
  for (int s = 0; s < slots; ++s) {
    const int phase = upSlots ? (s >> 1) * 128 + (s & 1) : static_cast<int>((s * step) & (slots - 1)) << slotShift_;
    made->reach[s] =
        static_cast<std::int16_t>(slotCoefficientsFor(phase, &made->coefficients[static_cast<std::size_t>(s) * stride_]));
    made->reachMax = std::max<int>(made->reachMax, made->reach[s]);
  }
  slotStore.emplace_back(key, made);
  slots_ = std::move(made);
}

// Both wings for one phase, the left one reversed so that the taps run with
// the input samples; returns the right wing's tap count.
int Resampler::slotCoefficientsFor(int phase, std::int16_t* dst) const {
  const int n = wingCoefficients(phase, false, dst);
  std::reverse(dst, dst + n);
  if (n < leftLength_) {
    std::memmove(dst + leftLength_ - n, dst, n * sizeof(std::int16_t));
    std::fill(dst, dst + leftLength_ - n, 0);
  }
  const int right = wingCoefficients(((phase ^ 0x7fff) + 1) & 0x7fff, true, dst + leftLength_);
  std::fill(dst + leftLength_ + right, dst + stride_, 0);
  return right;
}

int Resampler::wingCoefficients(int phase, bool rightWing, std::int16_t* dst) const {
  const int end = rightWing ? entries_ - 1 : entries_;
  int n = 0;
  if (factor_ >= 1.0) {
    int h = phase >> 7;
    const int a = phase & 0x7f;
    if (rightWing && phase == 0) h += 256;
    for (; h < end; h += 256) {
      int c = coefficients_[h];
      if (interpolate_) c += (differences_[h] * a) >> 7;
      dst[n++] = static_cast<std::int16_t>(c);
    }
  } else {
    std::uint32_t ho = (static_cast<std::uint32_t>(phase) * dhb_) >> 15;
    if (rightWing && phase == 0) ho += dhb_;
    for (; static_cast<int>(ho >> 7) < end; ho += dhb_) {
      const int h = static_cast<int>(ho >> 7);
      int c = coefficients_[h];
      if (interpolate_) c += (differences_[h] * static_cast<int>(ho & 0x7f)) >> 7;
      dst[n++] = static_cast<std::int16_t>(c);
    }
  }
  return n;
}

int Resampler::run(int& inCount, int outCount, const std::int16_t* in, std::int16_t* out) {
  if (method_ == Plan::Unusable || reachTooLarge_ || inCount < 0 || outCount < 0 || (inCount > 0 && !in) ||
      (outCount > 0 && !out))
    return -1;
  if (firstCall_) {
    // setup zeroed the buffers: xoff zero samples precede the stream.
    time_ = static_cast<std::uint32_t>(xoff_) << 15;
    filled_ = xoff_;
  }
  int consumed = 0;
  int produced = 0;
  for (;;) {
    const int count = std::min(kBlock - filled_, inCount - consumed);
    if (count > 0) {
      for (int c = 0; c < channels_; ++c)
        std::memcpy(channelInputs_[c] + filled_, in + static_cast<std::size_t>(c) * inCount + consumed,
                    count * sizeof(std::int16_t));
      filled_ += count;
      consumed += count;
    }
    for (int c = 0; c < channels_; ++c)
      channelOutputs_[c] = out + static_cast<std::size_t>(c) * outCount + produced;
    const int n = produce(outCount - produced);
    produced += n;
    dropConsumedInput();
    if (produced == outCount || (n == 0 && count == 0)) break;
  }
  firstCall_ = 0;
  inCount = consumed;
  return produced;
}

int Resampler::produce(int limit) {
  Block b{channelInputs_.data(), channelOutputs_.data(), channels_, limit, filled_ - 1, time_, dt_,
          slots_ ? slots_->coefficients.data() : nullptr, slots_ ? slots_->reach.data() : nullptr, slotCount_,
          slotInverse_, stride_, leftLength_, slotShift_, scale_, slots_ ? slots_->reachMax : 0,
          wingLimitFor(scale_)};
  int n = 0;
  switch (method_) {
    case Plan::Linear: n = linearLoop(b); break;
    case Plan::PhaseSlots: n = kernels().phaseSlots(b); break;
    case Plan::UpSlots: n = kernels().upSlots(b); break;
    case Plan::Generic: return produceGeneric(limit);
    case Plan::Unusable: break;
  }
  time_ += static_cast<std::uint32_t>(n) * dt_;
  return n;
}

// For factors whose phases are too many to lay out in advance: the
// coefficients of each output are built as it is made.
int Resampler::produceGeneric(int limit) {
  std::int16_t* c = genericCoefficients_.data();
  int n = 0;
  for (; n < limit; ++n) {
    const int i = static_cast<int>(time_ >> 15);
    const int reach = slotCoefficientsFor(static_cast<int>(time_ & 0x7fff), c);
    if (i + reach > filled_ - 1) break;
    const int base = i - leftLength_ + 1;
    for (int ch = 0; ch < channels_; ++ch)
      channelOutputs_[ch][n] = filterOutput(kernels().dot(c, channelInputs_[ch] + base, stride_), scale_);
    time_ += dt_;
  }
  return n;
}

// Moves the buffers down so that the current instant sits xoff samples in,
// keeping the samples its left wing reaches back to.
void Resampler::dropConsumedInput() {
  const int advance = static_cast<int>(time_ >> 15) - xoff_;
  const int drop = std::min(advance, filled_ - xoff_);
  if (drop <= 0) return;
  for (int c = 0; c < channels_; ++c)
    std::memmove(channelInputs_[c], channelInputs_[c] + drop, (filled_ - drop) * sizeof(std::int16_t));
  filled_ -= drop;
  time_ -= static_cast<std::uint32_t>(drop) << 15;
}

// SSE2 is part of every x86-64 processor: no choice to make at run time.
void Resampler::splitChannels(const std::int16_t* frames, int count, int channels, std::int16_t* blocks) {
  if (channels == 2) {
    std::int16_t* left = blocks;
    std::int16_t* right = blocks + count;
    int f = 0;
    for (; f + 8 <= count; f += 8) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frames + 2 * f));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frames + 2 * f + 8));
      // Each 32-bit lane holds one frame: the left sample low, the right high.
      const __m128i l =
          _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
      const __m128i r = _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(left + f), l);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(right + f), r);
    }
    for (; f < count; ++f) {
      left[f] = frames[2 * f];
      right[f] = frames[2 * f + 1];
    }
    return;
  }
  for (int c = 0; c < channels; ++c) {
    std::int16_t* block = blocks + static_cast<std::size_t>(c) * count;
    for (int f = 0; f < count; ++f) block[f] = frames[static_cast<std::size_t>(f) * channels + c];
  }
}

void Resampler::joinChannels(const std::int16_t* blocks, int stride, int count, int channels, std::int16_t* frames) {
  if (channels == 2) {
    const std::int16_t* left = blocks;
    const std::int16_t* right = blocks + stride;
    int f = 0;
    for (; f + 8 <= count; f += 8) {
      const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + f));
      const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + f));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(frames + 2 * f), _mm_unpacklo_epi16(l, r));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(frames + 2 * f + 8), _mm_unpackhi_epi16(l, r));
    }
    for (; f < count; ++f) {
      frames[2 * f] = left[f];
      frames[2 * f + 1] = right[f];
    }
    return;
  }
  for (int c = 0; c < channels; ++c) {
    const std::int16_t* block = blocks + static_cast<std::size_t>(c) * stride;
    for (int f = 0; f < count; ++f) frames[static_cast<std::size_t>(f) * channels + c] = block[f];
  }
}

const char* Resampler::vectorUnit() { return kernels().unit; }

const char* Resampler::loopName() const {
  if (reachTooLarge_) return "none (factor too small for the filter)";
  switch (method_) {
    case Plan::Linear: return "linear";
    case Plan::PhaseSlots: return "phase slots";
    case Plan::UpSlots: return "upsampling slots";
    case Plan::Generic: return "coefficients per output";
    case Plan::Unusable: break;
  }
  return "none";
}

void Resampler::freeBuffers() {
  inBuffers_.clear();
  inBuffers_.shrink_to_fit();
  channelInputs_.clear();
  channelOutputs_.clear();
  slots_.reset();
  slotCount_ = 0;
  genericCoefficients_.clear();
  genericCoefficients_.shrink_to_fit();
  method_ = Plan::Unusable;
}

void Resampler::destroy(Resampler* resampler) {
  if (!resampler) return;
  resampler->freeBuffers();
  delete resampler;
}
