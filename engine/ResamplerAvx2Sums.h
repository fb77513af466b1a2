#pragma once

// The AVX2 form of the rounded wing sums, also the tail of the AVX-512 one.

#include <immintrin.h>

#include <cstdint>

namespace resampler_loops {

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

}  // namespace resampler_loops
