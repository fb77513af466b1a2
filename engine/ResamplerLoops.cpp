// The run-time choice among the builds of the converter's hot loops.

#include "engine/ResamplerLoops.h"

namespace resampler_loops {

// A plain function pointer instead of target clones: a clone's load-time
// resolver runs before the sanitizers' run-time is ready.
const Kernels& kernels() {
  static const Kernels chosen = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("x86-64-v4")) return avx512Kernels();
    if (__builtin_cpu_supports("avx2")) return avx2Kernels();
    return baselineKernels();
  }();
  return chosen;
}

}  // namespace resampler_loops
