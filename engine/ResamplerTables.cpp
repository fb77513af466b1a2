/*
 * Computes two Kaiser-windowed sinc wings and stores them as 16-bit integers, with the steps
 * between neighbours. Each getter owns one static store and hands out a view into its vectors.
 */
#include "engine/ResamplerTables.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Zeroth-order modified Bessel function of the first kind, as its power
// series, summed until a term falls below 1e-21 of the sum.
double besselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  const double half = x / 2.0;
  int k = 1;
  do {
    const double r = half / k++;
    term *= r * r;
    sum += term;
  } while (term >= 1e-21 * sum);
  return sum;
}

struct TableStore {
  std::vector<std::int16_t> coefficients;
  std::vector<std::int16_t> differences;
  ResamplerTable table;

  TableStore(int entries, int span, int unityGain) : coefficients(entries), differences(entries) {
    const double beta = 9.0;
    const double i0Beta = besselI0(beta);
    for (int i = 0; i < entries; ++i) {
      // Entry 0 is the limit of sin(0.9t)/t as t goes to 0, set directly to avoid 0/0; it scales
      // to 32767.5 and truncates to 32767, the 16-bit maximum.
      double c = 0.9;
      if (i > 0) {
        const double t = std::numbers::pi * i / 256.0;
        const double r = static_cast<double>(i) / (entries - 1);
        c = std::sin(0.9 * t) / t * besselI0(beta * std::sqrt(1.0 - r * r)) / i0Beta;
      }
      coefficients[i] = static_cast<std::int16_t>(c * 32767 / 0.9 + 0.5);
    }
    for (int i = 0; i + 1 < entries; ++i)
      differences[i] = static_cast<std::int16_t>(coefficients[i + 1] - coefficients[i]);
    // The last step leads down to zero, as no entry follows.
    differences[entries - 1] = static_cast<std::int16_t>(-coefficients[entries - 1]);
    table = {coefficients.data(), differences.data(), entries, span, unityGain};
  }
};

}  // namespace

const ResamplerTable& smallResamplerTable() {
  // 1536 entries at 256 per input sample reach 6 samples each side, and 2 * 6 + 1 gives the span
  // of 13.
  static const TableStore store(1536, 13, 13128);
  return store.table;
}

const ResamplerTable& largeResamplerTable() {
  static const TableStore store(8192, 65, 14746);
  return store.table;
}
