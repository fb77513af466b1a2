// The slot loops with AVX-512 (x86-64-v4): every function that uses its
// instructions carries the target attribute, and only kernels() calls them,
// on a processor that has the unit.

#include "engine/ResamplerAvx2Sums.h"
#include "engine/ResamplerLoops.h"
#include "engine/ResamplerSlotLoop.h"

#include <immintrin.h>

#include <cstdint>

namespace resampler_loops {
namespace {

// GCC 12's AVX-512 headers trip its own uninitialised-value warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define ORVELLA_V4 gnu::target("avx512f,avx512bw,avx512vl,avx512dq,avx2,bmi2,fma")
[[ORVELLA_V4]] inline void roundedProducts512(__m512i c, __m512i x, __m512i& high, __m512i& low) {
  const __m512i lo = _mm512_mullo_epi16(c, x);
  const __m512i hi = _mm512_mulhi_epi16(c, x);
  high = _mm512_add_epi32(high, _mm512_madd_epi16(hi, _mm512_set1_epi16(4)));
  low = _mm512_add_epi16(low, _mm512_srli_epi16(_mm512_avg_epu16(lo, _mm512_set1_epi16(0x1fff)), 13));
}

// AVX-512: the two channels of a stereo pair side by side in one register,
// 16 taps each, sharing the coefficients in both halves.
struct Avx512Dot {
  template <int Stride>
  [[ORVELLA_V4]] static std::int32_t one(const std::int16_t* c, const std::int16_t* x, int stride) {
    const int n = Stride > 0 ? Stride : stride;
    __m512i high = _mm512_setzero_si512();
    __m512i low = _mm512_setzero_si512();
    int j = 0;
    for (; j + 32 <= n; j += 32)
      roundedProducts512(_mm512_loadu_si512(c + j), _mm512_loadu_si512(x + j), high, low);
    __m256i high256 = _mm256_add_epi32(_mm512_castsi512_si256(high), _mm512_extracti64x4_epi64(high, 1));
    __m256i low256 = _mm256_add_epi16(_mm512_castsi512_si256(low), _mm512_extracti64x4_epi64(low, 1));
    if (j < n)
      roundedProducts256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + j)), high256, low256);
    return sum256(high256, low256);
  }
  template <int Stride>
  [[ORVELLA_V4]] static void pair(const std::int16_t* c, const std::int16_t* x0,
                                                       const std::int16_t* x1, int stride, std::int32_t& sum0,
                                                       std::int32_t& sum1) {
    const int n = Stride > 0 ? Stride : stride;
    __m512i high = _mm512_setzero_si512();
    __m512i low = _mm512_setzero_si512();
    for (int j = 0; j < n; j += 16) {
      const __m512i cj = _mm512_broadcast_i64x4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j)));
      const __m512i xj = _mm512_inserti64x4(
          _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x0 + j))),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x1 + j)), 1);
      roundedProducts512(cj, xj, high, low);
    }
    const __m512i v = _mm512_add_epi32(high, _mm512_madd_epi16(low, _mm512_set1_epi16(1)));
    // Both halves summed at once: within each 128-bit lane, then lanes 0 + 1
    // (the first channel) and 2 + 3 (the second).
    __m512i t = _mm512_add_epi32(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC));
    t = _mm512_add_epi32(t, _mm512_shuffle_epi32(t, _MM_PERM_CDAB));
    t = _mm512_add_epi32(t, _mm512_shuffle_i64x2(t, t, _MM_SHUFFLE(2, 3, 0, 1)));
    sum0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(t));
    sum1 = _mm_cvtsi128_si32(_mm512_extracti32x4_epi32(t, 2));
  }

  static constexpr int kOutputs = 8;
  // Two rows of eight outputs (the two channels of eight stereo outputs, or
  // sixteen outputs of one channel), side by side in the halves of each
  // register: their sums reduced together into one register, scaled,
  // clamped and stored in one go per row. Shared: both rows have the same
  // coefficients, loaded once into both halves.
  template <int Stride, bool Shared>
  [[ORVELLA_V4]] static void pairs(const std::int16_t* const* c0, const std::int16_t* const* c1,
                                   const std::int16_t* x0, const std::int16_t* x1, const int* base0,
                                   const int* base1, int stride, int scale, int wingLimit, std::int16_t* y0,
                                   std::int16_t* y1) {
    const int n = Stride > 0 ? Stride : stride;
    const __m512i one = _mm512_set1_epi16(1);
    __m512i v[8];
    // Unrolled, the sums stay in registers.
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
      __m512i high = _mm512_setzero_si512();
      __m512i low = _mm512_setzero_si512();
      const std::int16_t* ca = c0[k];
      const std::int16_t* cb = c1[k];
      const std::int16_t* a = x0 + base0[k];
      const std::int16_t* b = x1 + base1[k];
#pragma GCC unroll 8
      for (int j = 0; j < n; j += 16) {
        const __m512i cj =
            Shared ? _mm512_broadcast_i64x4(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ca + j)))
                   : _mm512_inserti64x4(
                         _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ca + j))),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cb + j)), 1);
        const __m512i xj = _mm512_inserti64x4(
            _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + j))),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + j)), 1);
        roundedProducts512(cj, xj, high, low);
      }
      v[k] = _mm512_add_epi32(high, _mm512_madd_epi16(low, one));
    }
    // Per 128-bit lane (two for each channel), the four lane sums of
    // outputs 0 to 3, then of 4 to 7.
    __m512i u[2];
    for (int h = 0; h < 2; ++h) {
      const __m512i* w = v + 4 * h;
      const __m512i t01 = _mm512_add_epi32(_mm512_unpacklo_epi32(w[0], w[1]), _mm512_unpackhi_epi32(w[0], w[1]));
      const __m512i t23 = _mm512_add_epi32(_mm512_unpacklo_epi32(w[2], w[3]), _mm512_unpackhi_epi32(w[2], w[3]));
      u[h] = _mm512_add_epi32(_mm512_unpacklo_epi64(t01, t23), _mm512_unpackhi_epi64(t01, t23));
    }
    // Lanes: first channel 0-3, second 0-3, first 4-7, second 4-7; then in
    // channel order.
    __m512i wings = _mm512_add_epi32(_mm512_shuffle_i64x2(u[0], u[1], _MM_SHUFFLE(2, 0, 2, 0)),
                                     _mm512_shuffle_i64x2(u[0], u[1], _MM_SHUFFLE(3, 1, 3, 1)));
    wings = _mm512_shuffle_i64x2(wings, wings, _MM_SHUFFLE(3, 1, 2, 0));
    __m512i w = _mm512_srai_epi32(wings, 2);
    w = _mm512_max_epi32(_mm512_min_epi32(w, _mm512_set1_epi32(wingLimit)), _mm512_set1_epi32(-wingLimit));
    w = _mm512_srai_epi32(_mm512_add_epi32(_mm512_mullo_epi32(w, _mm512_set1_epi32(scale)), _mm512_set1_epi32(4096)),
                          13);
    const __m256i packed = _mm512_cvtsepi32_epi16(w);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y0), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y1), _mm256_extracti128_si256(packed, 1));
  }
};

[[ORVELLA_V4, gnu::flatten]] int phaseSlotsV4(const Block& b) { return slotLoopAnyStride<false, Avx512Dot>(b); }
[[ORVELLA_V4, gnu::flatten]] int upSlotsV4(const Block& b) { return slotLoopAnyStride<true, Avx512Dot>(b); }
[[ORVELLA_V4, gnu::flatten]] std::int32_t dotV4(const std::int16_t* c, const std::int16_t* x, int stride) {
  return Avx512Dot::one<0>(c, x, stride);
}

#pragma GCC diagnostic pop

}  // namespace

Kernels avx512Kernels() { return Kernels{"AVX-512", phaseSlotsV4, upSlotsV4, dotV4}; }

}  // namespace resampler_loops
