// The slot loops with AVX2: every function that uses its instructions
// carries the target attribute, and only kernels() calls them, on a
// processor that has the unit.

#include "engine/ResamplerAvx2Sums.h"
#include "engine/ResamplerLoops.h"
#include "engine/ResamplerSlotLoop.h"

#include <immintrin.h>

#include <cstdint>

namespace resampler_loops {
namespace {

// Multiplies filter taps by input samples sixteen at a time and rounds every product before
// summing. Avx2Dot supplies that arithmetic as a policy type: the shared slot loop is instantiated
// with it for the two slot-table plans, while dotAvx2 calls it directly for coefficients built per
// output. Its single and double sums are returned unscaled, whereas the eight-output form also
// scales, clamps and stores. No state is kept between calls, and strides must be multiples of 16,
// as the plan's padding makes them.
struct Avx2Dot {
  template <int Stride>
  [[gnu::target("avx2")]] static std::int32_t one(const std::int16_t* c, const std::int16_t* x,
                                                                       int stride) {
    // A positive Stride fixes the tap count at compile time; 0 takes it from the argument.
    const int n = Stride > 0 ? Stride : stride;
    __m256i high = _mm256_setzero_si256();
    __m256i low = _mm256_setzero_si256();
    for (int j = 0; j < n; j += 16)
      roundedProducts256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + j)), high, low);
    // Each step adds at most 4 to a 16-bit lane of low, so 8191 steps fit before the signed
    // widening here would go wrong. Padding taps of zero add exactly nothing.
    return sum256(high, low);
  }
  // One output for two sample rows under the same taps: each coefficient vector is loaded once and
  // used twice.
  template <int Stride>
  [[gnu::target("avx2")]] static void pair(const std::int16_t* c, const std::int16_t* x0,
                                                               const std::int16_t* x1, int stride, std::int32_t& sum0,
                                                               std::int32_t& sum1) {
    const int n = Stride > 0 ? Stride : stride;
    __m256i high0 = _mm256_setzero_si256();
    __m256i low0 = _mm256_setzero_si256();
    __m256i high1 = _mm256_setzero_si256();
    __m256i low1 = _mm256_setzero_si256();
    for (int j = 0; j < n; j += 16) {
      const __m256i cj = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j));
      roundedProducts256(cj, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x0 + j)), high0, low0);
      roundedProducts256(cj, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x1 + j)), high1, low1);
    }
    sum0 = sum256(high0, low0);
    sum1 = sum256(high1, low1);
  }

  // The loop over k, the width of v and the eight-byte stores in pairs are all written for four,
  // so this value cannot change alone.
  static constexpr int kOutputs = 4;
  // Two rows of four outputs (the two channels of four stereo outputs, or
  // eight outputs of one channel): the sums reduced together, scaled and
  // clamped in one register and stored in one go per row. Shared: both rows
  // have the same coefficients.
  template <int Stride, bool Shared>
  [[gnu::target("avx2")]] static void pairs(const std::int16_t* const* c0, const std::int16_t* const* c1,
                                            const std::int16_t* x0, const std::int16_t* x1, const int* base0,
                                            const int* base1, int stride, int scale, int wingLimit,
                                            std::int16_t* y0, std::int16_t* y1) {
    const int n = Stride > 0 ? Stride : stride;
    const __m256i one = _mm256_set1_epi16(1);
    __m256i v[2][4];
    // Unrolled, the sums stay in registers.
#pragma GCC unroll 8
    for (int k = 0; k < 4; ++k) {
      __m256i high0 = _mm256_setzero_si256();
      __m256i low0 = _mm256_setzero_si256();
      __m256i high1 = _mm256_setzero_si256();
      __m256i low1 = _mm256_setzero_si256();
      const std::int16_t* ca = c0[k];
      // Read even when Shared, so c1 needs four valid entries in either case.
      const std::int16_t* cb = c1[k];
      const std::int16_t* a = x0 + base0[k];
      const std::int16_t* b = x1 + base1[k];
#pragma GCC unroll 8
      for (int j = 0; j < n; j += 16) {
        const __m256i cj = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ca + j));
        roundedProducts256(cj, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + j)), high0, low0);
        roundedProducts256(Shared ? cj : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cb + j)),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + j)), high1, low1);
      }
      v[0][k] = _mm256_add_epi32(high0, _mm256_madd_epi16(low0, one));
      v[1][k] = _mm256_add_epi32(high1, _mm256_madd_epi16(low1, one));
    }
    // Per 128-bit lane, the four lane sums of outputs 0 to 3, per channel.
    __m256i u[2];
    for (int ch = 0; ch < 2; ++ch) {
      const __m256i* w = v[ch];
      const __m256i t01 = _mm256_add_epi32(_mm256_unpacklo_epi32(w[0], w[1]), _mm256_unpackhi_epi32(w[0], w[1]));
      const __m256i t23 = _mm256_add_epi32(_mm256_unpacklo_epi32(w[2], w[3]), _mm256_unpackhi_epi32(w[2], w[3]));
      u[ch] = _mm256_add_epi32(_mm256_unpacklo_epi64(t01, t23), _mm256_unpackhi_epi64(t01, t23));
    }
    // Selector 0x20 joins the low lanes of both rows and 0x31 the high ones; their sum leaves row
    // 0's four outputs in the low lane and row 1's in the high lane.
    const __m256i wings = _mm256_add_epi32(_mm256_permute2x128_si256(u[0], u[1], 0x20),
                                           _mm256_permute2x128_si256(u[0], u[1], 0x31));
    __m256i w = _mm256_srai_epi32(wings, 2);
    // The 32-bit multiply below keeps only the low half, so the clamp must come first. With scale
    // 8192 the limit is 32769: the product stays near 2^28, shifts back to 32769, and the pack
    // saturates it to 32767.
    w = _mm256_max_epi32(_mm256_min_epi32(w, _mm256_set1_epi32(wingLimit)), _mm256_set1_epi32(-wingLimit));
    w = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(w, _mm256_set1_epi32(scale)), _mm256_set1_epi32(4096)),
                          13);
    const __m256i packed = _mm256_packs_epi32(w, w);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(y0), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(y1), _mm256_extracti128_si256(packed, 1));
  }
};

// Flattening inlines the loop template and the dot functions into a body compiled for AVX2.
[[gnu::target("avx2"), gnu::flatten]] int phaseSlotsAvx2(const Block& b) { return slotLoopAnyStride<false, Avx2Dot>(b); }
[[gnu::target("avx2"), gnu::flatten]] int upSlotsAvx2(const Block& b) { return slotLoopAnyStride<true, Avx2Dot>(b); }
[[gnu::target("avx2"), gnu::flatten]] std::int32_t dotAvx2(const std::int16_t* c, const std::int16_t* x, int stride) {
  // Stride 0, since this length is known only at run time; the caller applies filterOutput to the
  // sum.
  return Avx2Dot::one<0>(c, x, stride);
}

}  // namespace

// Both loops have the same signature, so swapping them here would still compile.
Kernels avx2Kernels() { return Kernels{"AVX2", phaseSlotsAvx2, upSlotsAvx2, dotAvx2}; }

}  // namespace resampler_loops
