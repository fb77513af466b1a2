#include "engine/Resampler.h"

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

namespace {

constexpr int kBlock = 4096;          // input samples a block can hold
constexpr int kBufferSize = 4096 + 256;  // the block and room for padded reads
constexpr int kLinearOffset = 10;

struct Block {
  const std::int16_t* const* x;
  std::int16_t* const* y;
  int channels;
  int limit;  // outputs wanted
  int last;   // index of the last sample held
  std::uint32_t t;
  std::uint32_t dt;
  const std::int16_t* slots;
  const std::int16_t* reach;
  int count;  // phase slots, a power of two
  std::uint32_t inverse;
  int stride;
  int left;
  int shift;
  int scale;
  int reachMax;   // the largest reach of any slot
  int wingLimit;  // see scaledOutputs
};

// The largest magnitude of (wings >> 2) that still matters for the scale:
// beyond it every output is at a rail. Clamping to it first keeps the scaled
// sum within 32 bits (|scale| < 2^30, setup's bound), so that a vector unit
// scales and clamps with the same result as filterOutput.
int wingLimitFor(int scale) {
  const long long s = scale < 0 ? -static_cast<long long>(scale) : scale;
  return s == 0 ? 0 : static_cast<int>((1LL << 28) / s + 1);
}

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

inline std::int16_t clampSample(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

inline std::int16_t filterOutput(std::int32_t wings, int scale) {
  const std::int64_t v = static_cast<std::int64_t>(wings >> 2) * scale;
  return clampSample((v + 4096) >> 13);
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

// The same sums in 16-bit lanes, twice as many as 32-bit products allow:
// with p = c * x = hi * 65536 + lo (lo unsigned), the rounded product
// (p + 0x2000) >> 14 is exactly 4 * hi + ((lo >> 1) + 0x1000) >> 13, the
// second term 0 to 4. The high halves are summed in 32 bits (times 4 by
// the multiply-add), the small terms in 16 bits until the end. The unsigned
// average (lo + 0x1fff + 1) >> 1 is (lo >> 1) + 0x1000 in one step, its
// carry kept.
[[gnu::target("avx2")]] inline void roundedProducts256(__m256i c, __m256i x, __m256i& high,
                                                                          __m256i& low) {
  const __m256i lo = _mm256_mullo_epi16(c, x);
  const __m256i hi = _mm256_mulhi_epi16(c, x);
  high = _mm256_add_epi32(high, _mm256_madd_epi16(hi, _mm256_set1_epi16(4)));
  low = _mm256_add_epi16(low, _mm256_srli_epi16(_mm256_avg_epu16(lo, _mm256_set1_epi16(0x1fff)), 13));
}

[[gnu::target("avx2")]] inline std::int32_t sum256(__m256i high, __m256i low) {
  __m256i v = _mm256_add_epi32(high, _mm256_madd_epi16(low, _mm256_set1_epi16(1)));
  __m128i h = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  h = _mm_add_epi32(h, _mm_shuffle_epi32(h, 0x4e));
  h = _mm_add_epi32(h, _mm_shuffle_epi32(h, 0xb1));
  return _mm_cvtsi128_si32(h);
}

struct Avx2Dot {
  template <int Stride>
  [[gnu::target("avx2")]] static std::int32_t one(const std::int16_t* c, const std::int16_t* x,
                                                                       int stride) {
    const int n = Stride > 0 ? Stride : stride;
    __m256i high = _mm256_setzero_si256();
    __m256i low = _mm256_setzero_si256();
    for (int j = 0; j < n; j += 16)
      roundedProducts256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + j)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + j)), high, low);
    return sum256(high, low);
  }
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
    const __m256i wings = _mm256_add_epi32(_mm256_permute2x128_si256(u[0], u[1], 0x20),
                                           _mm256_permute2x128_si256(u[0], u[1], 0x31));
    __m256i w = _mm256_srai_epi32(wings, 2);
    w = _mm256_max_epi32(_mm256_min_epi32(w, _mm256_set1_epi32(wingLimit)), _mm256_set1_epi32(-wingLimit));
    w = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(w, _mm256_set1_epi32(scale)), _mm256_set1_epi32(4096)),
                          13);
    const __m256i packed = _mm256_packs_epi32(w, w);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(y0), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(y1), _mm256_extracti128_si256(packed, 1));
  }
};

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

#pragma GCC diagnostic pop

// While the last of the next outputs has its widest reach in hand, no
// output among them needs its own check. A stereo stream makes K outputs of
// both channels at a time, a mono one 2K of its one channel. Returns the
// outputs made; t and next move on past them.
template <bool UpSlots, int Stride, class Dot, bool Stereo>
[[gnu::always_inline]] inline int slotBatches(const Block& b, std::uint32_t& t, int& next) {
  constexpr int K = Dot::kOutputs;
  constexpr int kOutputs = Stereo ? K : 2 * K;
  const int stride = Stride > 0 ? Stride : b.stride;
  const int mask = b.count - 1;
  const std::uint64_t ahead = static_cast<std::uint64_t>(kOutputs - 1) * b.dt;
  int n = 0;
  for (; n + kOutputs <= b.limit && static_cast<long long>((t + ahead) >> 15) + b.reachMax <= b.last; n += kOutputs) {
    const std::int16_t* c[kOutputs];
    int base[kOutputs];
    for (int k = 0; k < kOutputs; ++k) {
      const int ph = static_cast<int>(t & 0x7fff);
      const int slot = UpSlots ? ((ph >> 7) << 1) | ((ph & 0x7f) != 0) : next;
      c[k] = b.slots + slot * stride;
      base[k] = static_cast<int>(t >> 15) - b.left + 1;
      t += b.dt;
      next = (next + 1) & mask;
    }
    if constexpr (Stereo)
      Dot::template pairs<Stride, true>(c, c, b.x[0], b.x[1], base, base, stride, b.scale, b.wingLimit, b.y[0] + n,
                                        b.y[1] + n);
    else
      Dot::template pairs<Stride, false>(c, c + K, b.x[0], b.x[0], base, base + K, stride, b.scale, b.wingLimit,
                                         b.y[0] + n, b.y[0] + n + K);
  }
  return n;
}

template <bool UpSlots, int Stride, class Dot>
[[gnu::always_inline]] inline int slotLoop(const Block& b) {
  const std::int16_t* const slots = b.slots;
  const std::int16_t* const reach = b.reach;
  const int stride = Stride > 0 ? Stride : b.stride;
  const int left = b.left;
  const int shift = b.shift;
  const int last = b.last;
  const int scale = b.scale;
  const int limit = b.limit;
  const std::uint32_t dt = b.dt;
  std::uint32_t t = b.t;
  const int mask = b.count - 1;
  int next = static_cast<int>(((t & 0x7fff) >> shift) * b.inverse) & mask;
  int n = 0;
  if (b.channels == 2)
    n = slotBatches<UpSlots, Stride, Dot, true>(b, t, next);
  else if (b.channels == 1)
    n = slotBatches<UpSlots, Stride, Dot, false>(b, t, next);
  for (; n < limit; ++n) {
    const int i = static_cast<int>(t >> 15);
    const int ph = static_cast<int>(t & 0x7fff);
    const int slot = UpSlots ? ((ph >> 7) << 1) | ((ph & 0x7f) != 0) : next;
    if (i + reach[slot] > last) break;
    const std::int16_t* c = slots + slot * stride;
    const int base = i - left + 1;
    if (b.channels == 2) {
      std::int32_t s0, s1;
      Dot::template pair<Stride>(c, b.x[0] + base, b.x[1] + base, stride, s0, s1);
      b.y[0][n] = filterOutput(s0, scale);
      b.y[1][n] = filterOutput(s1, scale);
    } else {
      for (int ch = 0; ch < b.channels; ++ch)
        b.y[ch][n] = filterOutput(Dot::template one<Stride>(c, b.x[ch] + base, stride), scale);
    }
    t += dt;
    next = (next + 1) & mask;
  }
  return n;
}

template <bool UpSlots, class Dot>
[[gnu::always_inline]] inline int slotLoopAnyStride(const Block& b) {
  switch (b.stride) {
    case 16: return slotLoop<UpSlots, 16, Dot>(b);
    case 32: return slotLoop<UpSlots, 32, Dot>(b);
    case 48: return slotLoop<UpSlots, 48, Dot>(b);
    case 64: return slotLoop<UpSlots, 64, Dot>(b);
    case 80: return slotLoop<UpSlots, 80, Dot>(b);
    case 96: return slotLoop<UpSlots, 96, Dot>(b);
    default: return slotLoop<UpSlots, 0, Dot>(b);
  }
}

// The hot loops, built as well for the vector units of newer processors;
// kernels() picks the widest the processor has. A plain function pointer
// instead of target clones: a clone's load-time resolver runs before the
// sanitizers' run-time is ready.
int phaseSlotsBase(const Block& b) { return slotLoopAnyStride<false, ScalarDot>(b); }
int upSlotsBase(const Block& b) { return slotLoopAnyStride<true, ScalarDot>(b); }
std::int32_t dotBase(const std::int16_t* c, const std::int16_t* x, int stride) { return dotSlot<0>(c, x, stride); }
[[gnu::target("avx2"), gnu::flatten]] int phaseSlotsAvx2(const Block& b) { return slotLoopAnyStride<false, Avx2Dot>(b); }
[[gnu::target("avx2"), gnu::flatten]] int upSlotsAvx2(const Block& b) { return slotLoopAnyStride<true, Avx2Dot>(b); }
[[gnu::target("avx2"), gnu::flatten]] std::int32_t dotAvx2(const std::int16_t* c, const std::int16_t* x, int stride) {
  return Avx2Dot::one<0>(c, x, stride);
}
[[ORVELLA_V4, gnu::flatten]] int phaseSlotsV4(const Block& b) { return slotLoopAnyStride<false, Avx512Dot>(b); }
[[ORVELLA_V4, gnu::flatten]] int upSlotsV4(const Block& b) { return slotLoopAnyStride<true, Avx512Dot>(b); }
[[ORVELLA_V4, gnu::flatten]] std::int32_t dotV4(const std::int16_t* c, const std::int16_t* x, int stride) {
  return Avx512Dot::one<0>(c, x, stride);
}

struct Kernels {
  const char* unit;
  int (*phaseSlots)(const Block&);
  int (*upSlots)(const Block&);
  std::int32_t (*dot)(const std::int16_t*, const std::int16_t*, int);
};

const Kernels& kernels() {
  static const Kernels chosen = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("x86-64-v4")) return Kernels{"AVX-512", phaseSlotsV4, upSlotsV4, dotV4};
    if (__builtin_cpu_supports("avx2")) return Kernels{"AVX2", phaseSlotsAvx2, upSlotsAvx2, dotAvx2};
    return Kernels{"baseline", phaseSlotsBase, upSlotsBase, dotBase};
  }();
  return chosen;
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
