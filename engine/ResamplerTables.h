#pragma once

#include <cstdint>

// The two windowed-sinc filter tables of the sample-rate converter. Each is
// one wing of a symmetric impulse response with 256 entries per input-sample
// step, plus the differences between neighbouring entries for interpolating
// between them. Built once, on first use, from any thread; the tables live
// until the program ends and are never written afterwards.
struct ResamplerTable {
  const std::int16_t* coefficients;
  const std::int16_t* differences;
  int entries;    // N
  int span;       // input samples covered by both wings
  int unityGain;  // scale that gives the filter a gain of one
};

const ResamplerTable& smallResamplerTable();
const ResamplerTable& largeResamplerTable();
