#pragma once

// The slot loops, written once over the dot products of a vector unit
// (Dot); each ResamplerLoops*.cpp instantiates them inside functions built
// for its unit. Everything here is inlined into those functions.

#include "engine/ResamplerLoops.h"

#include <cstdint>

namespace resampler_loops {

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

}  // namespace resampler_loops
