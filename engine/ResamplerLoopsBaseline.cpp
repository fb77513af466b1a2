// The slot loops in plain C++, for processors without AVX2 (and the sums
// the vector builds must equal).

#include "engine/ResamplerLoops.h"
#include "engine/ResamplerSlotLoop.h"

#include <cstdint>

namespace resampler_loops {
namespace {

// Sums the wing taps: each product rounded half up at bit 13, keeping 14
// bits. A length known at compile time lets the compiler vectorise the loop.
template <int Length>
[[gnu::always_inline]] inline std::int32_t dotRounded(const std::int16_t* c, const std::int16_t* x) {
  std::int32_t sum = 0;
  for (int j = 0; j < Length; ++j) sum += (static_cast<std::int32_t>(c[j]) * x[j] + 0x2000) >> 14;
  return sum;
}

// Stride 0: any multiple of 16, in pieces of 16.
template <int Stride>
[[gnu::always_inline]] inline std::int32_t dotSlot(const std::int16_t* c, const std::int16_t* x, int stride) {
  if constexpr (Stride > 0) {
    return dotRounded<Stride>(c, x);
  } else {
    std::int32_t sum = 0;
    for (int j = 0; j < stride; j += 16) sum += dotRounded<16>(c + j, x + j);
    return sum;
  }
}

// Two channels share each coefficient load.
template <int Stride>
[[gnu::always_inline]] inline void dotSlotPair(const std::int16_t* c, const std::int16_t* x0, const std::int16_t* x1,
                                               int stride, std::int32_t& sum0, std::int32_t& sum1) {
  if constexpr (Stride > 0) {
    std::int32_t a = 0;
    std::int32_t b = 0;
    for (int j = 0; j < Stride; ++j) {
      const std::int32_t cj = c[j];
      a += (cj * x0[j] + 0x2000) >> 14;
      b += (cj * x1[j] + 0x2000) >> 14;
    }
    sum0 = a;
    sum1 = b;
  } else {
    sum0 = dotSlot<0>(c, x0, stride);
    sum1 = dotSlot<0>(c, x1, stride);
  }
}

// The plain sums, for processors without AVX2.
struct ScalarDot {
  template <int Stride>
  [[gnu::always_inline]] static void pair(const std::int16_t* c, const std::int16_t* x0, const std::int16_t* x1,
                                          int stride, std::int32_t& sum0, std::int32_t& sum1) {
    dotSlotPair<Stride>(c, x0, x1, stride, sum0, sum1);
  }
  template <int Stride>
  [[gnu::always_inline]] static std::int32_t one(const std::int16_t* c, const std::int16_t* x, int stride) {
    return dotSlot<Stride>(c, x, stride);
  }
  static constexpr int kOutputs = 4;
  template <int Stride, bool Shared>
  [[gnu::always_inline]] static void pairs(const std::int16_t* const* c0, const std::int16_t* const* c1,
                                           const std::int16_t* x0, const std::int16_t* x1, const int* base0,
                                           const int* base1, int stride, int scale, int, std::int16_t* y0,
                                           std::int16_t* y1) {
    for (int k = 0; k < kOutputs; ++k) {
      std::int32_t s0, s1;
      if constexpr (Shared) {
        dotSlotPair<Stride>(c0[k], x0 + base0[k], x1 + base0[k], stride, s0, s1);
      } else {
        s0 = dotSlot<Stride>(c0[k], x0 + base0[k], stride);
        s1 = dotSlot<Stride>(c1[k], x1 + base1[k], stride);
      }
      y0[k] = filterOutput(s0, scale);
      y1[k] = filterOutput(s1, scale);
    }
  }
};

int phaseSlotsBase(const Block& b) { return slotLoopAnyStride<false, ScalarDot>(b); }
int upSlotsBase(const Block& b) { return slotLoopAnyStride<true, ScalarDot>(b); }
std::int32_t dotBase(const std::int16_t* c, const std::int16_t* x, int stride) { return dotSlot<0>(c, x, stride); }

}  // namespace

Kernels baselineKernels() { return Kernels{"baseline", phaseSlotsBase, upSlotsBase, dotBase}; }

}  // namespace resampler_loops
