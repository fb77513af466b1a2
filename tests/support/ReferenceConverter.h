#pragma once

#include "engine/ConverterMethod.h"

#include <cstdint>
#include <vector>

// A plain, slow sample-rate converter written straight from the formulas,
// sample by sample and tap by tap, to check the engine's converter against.
namespace reference {

// One filter table (entries coefficients) and its differences.
struct Table {
  std::vector<std::int16_t> coefficients;
  std::vector<std::int16_t> differences;
};
Table makeTable(int entries);

// Converts the whole stream x (one channel) by factor: output k is the
// formula evaluated at instant k / factor, with zeros before the stream.
// Stops at the first output that would need a sample past the end of x.
std::vector<std::int16_t> convert(const std::vector<std::int16_t>& x, double factor, ConverterMethod method,
                                  double gain = 1.0);

// An interleaved stream of `channels` converted channel by channel and
// interleaved again (as long as the shortest channel); the stream itself
// when factor is 1.
std::vector<std::int16_t> convertInterleaved(const std::vector<std::int16_t>& interleaved, int channels,
                                             double factor, ConverterMethod method);

}  // namespace reference
