/*
 * Converts 16-bit samples between rates in fixed-point arithmetic, one output at a time.
 * convertInterleaved splits the frames into channels and passes each to convert, which steps a
 * time value through the input: the low 15 bits are the fraction, the bits above them the sample
 * index. Unless the method is linear only, an output is the sum of two wings over a table from
 * makeTable, then scaled, rounded and clamped.
 */
#include "tests/support/ReferenceConverter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace reference {
namespace {

// Sums the power series of the modified Bessel function of order zero, deriving each term from the
// one before, until a term no longer matters. For x = 2 the terms run 1, 1, 0.25, 0.0278 and so
// on, towards 2.2796.
double i0(double x) {
  double sum = 1;
  double u = 1;
  int n = 1;
  do {
    double temp = x / 2 / n;
    ++n;
    u *= temp * temp;
    sum += u;
  } while (u >= 1e-21 * sum);
  return sum;
}

struct Stream {
  const std::vector<std::int16_t>& x;
  // Only the start is padded with zeros; callers must keep j below the stream's size.
  std::int64_t at(std::int64_t j) const { return j < 0 ? 0 : x[static_cast<std::size_t>(j)]; }
};

struct Filter {
  const Table& table;
  int entries;
  bool interpolate;
  double factor;
  // Table step per input sample with 7 fraction bits, used when factor is below 1: factor 0.5
  // gives 16384, which is 128 entries.
  std::uint32_t dhb;
};

// One wing at input index i, stepping by `step`: its sum, and in `taps` the
// number of input samples it takes. Without a stream it only counts taps.
std::int32_t wing(const Filter& f, const Stream* s, std::int64_t i, int step, int ph, bool right, int& taps) {
  std::int32_t sum = 0;
  int end = right ? f.entries - 1 : f.entries;
  taps = 0;
  if (f.factor >= 1) {
    // The upper 8 bits of the phase choose the entry and the lower 7 interpolate towards the next:
    // 16384 gives entry 128 and remainder 0.
    int h = ph >> 7;
    int a = ph & 0x7f;
    // A right phase of 0 stands for a distance of one whole sample that wrapped round, so the wing
    // starts 256 entries in.
    if (right && ph == 0) h += 256;
    while (h < end) {
      std::int32_t c = f.table.coefficients[h];
      if (f.interpolate) c += (f.table.differences[h] * a) >> 7;
      if (s) {
        std::int32_t p = c * static_cast<std::int32_t>(s->at(i));
        // Rounds to nearest by adding bit 13 to itself: 24576 (1.5 × 16384) becomes 2, 20480 (1.25
        // × 16384) becomes 1.
        p = (p + (p & 0x2000)) >> 14;
        sum += p;
      }
      h += 256;
      ++taps;
      i += step;
    }
  } else {
    std::uint32_t ho = (static_cast<std::uint32_t>(ph) * f.dhb) >> 15;
    if (right && ph == 0) ho += f.dhb;
    int h;
    while ((h = static_cast<int>(ho >> 7)) < end) {
      std::int32_t c = f.table.coefficients[h];
      if (f.interpolate) c += (f.table.differences[h] * static_cast<std::int32_t>(ho & 0x7f)) >> 7;
      if (s) {
        std::int32_t p = c * static_cast<std::int32_t>(s->at(i));
        p = (p + (p & 0x2000)) >> 14;
        sum += p;
      }
      ho += f.dhb;
      ++taps;
      i += step;
    }
  }
  return sum;
}

std::int16_t limit(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

}  // namespace

Table makeTable(int entries) {
  Table t;
  t.coefficients.resize(entries);
  t.differences.resize(entries);
  for (int i = 0; i < entries; ++i) {
    double c;
    if (i == 0) {
      // The limit of the formula below, which would divide zero by zero here. The scaling then
      // makes this entry 32767.
      c = 0.9;
    } else {
      double x = std::numbers::pi * i / 256;
      double r = static_cast<double>(i) / (entries - 1);
      c = std::sin(0.9 * x) / x * i0(9 * std::sqrt(1 - r * r)) / i0(9);
    }
    t.coefficients[i] = static_cast<std::int16_t>(std::trunc(c * 32767 / 0.9 + 0.5));
  }
  // The entry after the last counts as 0, so interpolation there runs down to zero.
  for (int i = 0; i < entries; ++i)
    t.differences[i] = static_cast<std::int16_t>(
        (i + 1 < entries ? t.coefficients[i + 1] : 0) - t.coefficients[i]);
  return t;
}

std::vector<std::int16_t> convert(const std::vector<std::int16_t>& x, double factor, ConverterMethod method,
                                  double gain) {
  std::vector<std::int16_t> y;
  const Stream s{x};
  const auto size = static_cast<std::int64_t>(x.size());
  // Input time per output in 1/32768 of a sample: factor 2 gives 16384, half a sample. The factor
  // must be positive.
  const std::uint64_t dt = static_cast<std::uint64_t>(32768 / factor + 0.5);

  if (method.linearOnly) {
    for (std::uint64_t t = 0;; t += dt) {
      std::int64_t i = static_cast<std::int64_t>(t >> 15);
      std::int32_t f = static_cast<std::int32_t>(t & 0x7fff);
      // Both neighbours must exist, so an input of fewer than two samples gives no output.
      if (i + 1 > size - 1) break;
      std::int32_t v = static_cast<std::int32_t>(s.at(i)) * (32768 - f) + static_cast<std::int32_t>(s.at(i + 1)) * f;
      y.push_back(limit((v + 16384) >> 15));
    }
    return y;
  }

  const int entries = method.largeFilter ? 8192 : 1536;
  static const Table small = makeTable(1536);
  static const Table large = makeTable(8192);
  int scale = static_cast<int>((method.largeFilter ? 14746 : 13128) * gain);
  // Below factor 1 the wings take more closely spaced coefficients and their sum grows, so the
  // scale shrinks in proportion.
  if (factor < 1) scale = static_cast<int>(scale * factor + 0.5);
  const double dh = std::min(256.0, 256 * factor);
  const Filter filter{method.largeFilter ? large : small, entries, method.interpolate != 0, factor,
                      static_cast<std::uint32_t>(dh * 128 + 0.5)};

  for (std::uint64_t t = 0;; t += dt) {
    std::int64_t i = static_cast<std::int64_t>(t >> 15);
    int ph = static_cast<int>(t & 0x7fff);
    // The distance to the next sample, 32768 - ph, kept to 15 bits: 8192 gives 24576, and 0 gives
    // 0, which wing treats as a whole sample.
    int rightPhase = ((ph ^ 0x7fff) + 1) & 0x7fff;
    int taps = 0;
    // A dry run that counts the right wing's taps. It would read samples i + 1 to i + taps, so the
    // check must come before the real sums.
    wing(filter, nullptr, i + 1, 1, rightPhase, true, taps);
    if (i + taps > size - 1) break;
    std::int32_t left = wing(filter, &s, i, -1, ph, false, taps);
    std::int32_t right = wing(filter, &s, i + 1, 1, rightPhase, true, taps);
    std::int32_t v = ((left + right) >> 2) * scale;
    // Widened before the rounding half is added, so that addition cannot overflow.
    y.push_back(limit((static_cast<std::int64_t>(v) + 4096) >> 13));
  }
  return y;
}

std::vector<std::int16_t> convertInterleaved(const std::vector<std::int16_t>& interleaved, int channels,
                                             double factor, ConverterMethod method) {
  if (factor == 1.0) return interleaved;
  // An incomplete last frame is dropped here, while factor 1 returns it untouched. There must be
  // at least one channel.
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  std::vector<std::vector<std::int16_t>> converted;
  for (int c = 0; c < channels; ++c) {
    std::vector<std::int16_t> channel(frames);
    for (std::size_t f = 0; f < frames; ++f) channel[f] = interleaved[f * channels + c];
    converted.push_back(convert(channel, factor, method));
  }
  std::vector<std::int16_t> result;
  // The channels share frame count, factor and method, so the first one's length fits them all.
  for (std::size_t f = 0; f < converted[0].size(); ++f)
    for (int c = 0; c < channels; ++c) result.push_back(converted[c][f]);
  return result;
}

}  // namespace reference
