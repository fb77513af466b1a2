#pragma once

// The converter's hot loops, shared by Resampler.cpp and the files that
// build them for each vector unit (ResamplerLoops*.cpp); not for the rest of
// the system.
//
// The vector builds carry target attributes on their functions rather than
// -m options on their files: inline functions they share with the baseline
// code (these helpers, the standard library's) are then always emitted for
// the baseline processor, whichever file the linker keeps them from.

#include <algorithm>
#include <cstdint>

namespace resampler_loops {

// One block of outputs to make: the input buffers, the outputs, the stream's
// instant and step, and the plan's phase-slot table.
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
  int wingLimit;  // the wing-sum clamp of the vector units' scaling
};

inline std::int16_t clampSample(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

inline std::int16_t filterOutput(std::int32_t wings, int scale) {
  const std::int64_t v = static_cast<std::int64_t>(wings >> 2) * scale;
  return clampSample((v + 4096) >> 13);
}

// One build of the loops. phaseSlots and upSlots make the outputs of a
// block from a slot table and return how many; dot is one output's wing sum
// over stride taps, for coefficients built per output.
struct Kernels {
  const char* unit;
  int (*phaseSlots)(const Block&);
  int (*upSlots)(const Block&);
  std::int32_t (*dot)(const std::int16_t*, const std::int16_t*, int);
};

// The builds, one per file; kernels() picks the widest the processor has,
// once, and is safe to call from any thread.
Kernels baselineKernels();
Kernels avx2Kernels();
Kernels avx512Kernels();
const Kernels& kernels();

}  // namespace resampler_loops
