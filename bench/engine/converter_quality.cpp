// converter_quality tone OUT.wav RATE FREQ SECONDS LEVEL_DBFS
// converter_quality measure IN.wav FREQ
//
// The two halves of a sine test of sample-rate converters. tone writes a
// 16-bit mono sine (rounded, no dither); measure fits a sine near FREQ
// (frequency, amplitude, phase and offset, by least squares) to the first
// channel of a converted file, leaving out half a second at each end where
// filters start and stop, and prints the frequency found and its error, the
// fitted tone's level, the whole signal's level (both dBFS, against a
// full-scale sine) and the SINAD: the tone's power over that of everything
// else. For a tone above the new Nyquist frequency, measuring near its alias
// frequency gives how much of it folded back. "-inf" stands for silence.

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEdgeSeconds = 0.5;

int usage() {
  std::fprintf(stderr,
               "usage: converter_quality tone OUT.wav RATE FREQ SECONDS LEVEL_DBFS\n"
               "       converter_quality measure IN.wav FREQ\n");
  return 2;
}

bool number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value);
}

int writeTone(const char* path, double rate, double freq, double seconds, double levelDbfs) {
  if (rate < 1 || rate > 1e6 || seconds <= 0 || seconds > 3600 || freq < 0 || levelDbfs > 0) return usage();
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "converter_quality: cannot write %s: %s\n", path, sf_strerror(nullptr));
    return 1;
  }
  const double amplitude = 32767.0 * std::pow(10.0, levelDbfs / 20.0);
  std::vector<short> samples(static_cast<std::size_t>(seconds * info.samplerate));
  for (std::size_t n = 0; n < samples.size(); ++n)
    samples[n] = static_cast<short>(std::lround(amplitude * std::sin(2 * kPi * freq * n / info.samplerate)));
  const sf_count_t written = sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  const int closed = sf_close(file);
  if (written != static_cast<sf_count_t>(samples.size()) || closed != 0) {
    std::fprintf(stderr, "converter_quality: cannot finish %s\n", path);
    return 1;
  }
  return 0;
}

// Solves the n x n system a x = b (a row-major) by elimination with partial
// pivoting; false when it is singular.
template <int N>
bool solve(double (&a)[N][N], double (&b)[N], double (&x)[N]) {
  for (int col = 0; col < N; ++col) {
    int pivot = col;
    for (int r = col + 1; r < N; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (!(std::fabs(a[pivot][col]) > 1e-300)) return false;
    for (int k = 0; k < N; ++k) std::swap(a[col][k], a[pivot][k]);
    std::swap(b[col], b[pivot]);
    for (int r = col + 1; r < N; ++r) {
      const double f = a[r][col] / a[col][col];
      for (int k = col; k < N; ++k) a[r][k] -= f * a[col][k];
      b[r] -= f * b[col];
    }
  }
  for (int r = N - 1; r >= 0; --r) {
    double s = b[r];
    for (int k = r + 1; k < N; ++k) s -= a[r][k] * x[k];
    x[r] = s / a[r][r];
  }
  return true;
}

double dbfs(double power) {
  // A full-scale sine has power 32767^2 / 2.
  return power > 0 ? 10 * std::log10(power / (32767.0 * 32767.0 / 2)) : -INFINITY;
}

// The samples measured, with time counted from the middle so that the
// frequency and the phase of a fit are nearly independent.
struct Span {
  const double* x;
  long count;
  long stride;
  double time(long k) const { return static_cast<double>(k) - 0.5 * static_cast<double>(count - 1); }
  double at(long k) const { return x[k * stride]; }
};

struct Fit {
  double w = 0;  // radians per sample
  double a = 0;  // cos term
  double b = 0;  // sin term
  double c = 0;  // offset
  double power() const { return (a * a + b * b) / 2; }
};

// The best sine at angular frequency w with an offset (three parameters).
Fit fitAt(const Span& s, double w) {
  double m[3][3] = {};
  double v[3] = {};
  for (long k = 0; k < s.count; ++k) {
    const double t = s.time(k);
    const double basis[3] = {std::cos(w * t), std::sin(w * t), 1.0};
    for (int r = 0; r < 3; ++r) {
      for (int q = 0; q < 3; ++q) m[r][q] += basis[r] * basis[q];
      v[r] += basis[r] * s.at(k);
    }
  }
  double p[3] = {};
  Fit f;
  f.w = w;
  if (solve(m, v, p)) {
    f.a = p[0];
    f.b = p[1];
    f.c = p[2];
  }
  return f;
}

// Power of the best sine near w, cheaply: the mean removed, the cross term
// of cos and sin ignored (small over many cycles). For the coarse search.
double powerNear(const Span& s, double w, double mean) {
  // cos and sin by rotation: exact enough over a few hundred thousand steps.
  const double cr = std::cos(w), sr = std::sin(w);
  double cs = std::cos(w * s.time(0)), sn = std::sin(w * s.time(0));
  double sc = 0, ss = 0, cc = 0, nn = 0;
  for (long k = 0; k < s.count; ++k) {
    const double x = s.at(k) - mean;
    sc += x * cs;
    ss += x * sn;
    cc += cs * cs;
    nn += sn * sn;
    const double c2 = cs * cr - sn * sr;
    sn = sn * cr + cs * sr;
    cs = c2;
  }
  return (cc > 0 ? sc * sc / cc : 0) + (nn > 0 ? ss * ss / nn : 0);
}

// The four-parameter fit (frequency too): a converter whose step is a
// fixed-point number plays a tone a few parts per million off, which a
// fixed-frequency fit would count as noise. A grid of 1 ppm over +-100 ppm
// finds the tone, Gauss-Newton steps refine it.
Fit fourParameterFit(const Span& s, double w0) {
  double mean = 0;
  for (long k = 0; k < s.count; ++k) mean += s.at(k);
  mean /= static_cast<double>(s.count);
  double best = w0;
  double bestPower = -1;
  for (int ppm = -100; ppm <= 100; ++ppm) {
    const double w = w0 * (1 + ppm * 1e-6);
    const double p = powerNear(s, w, mean);
    if (p > bestPower) {
      bestPower = p;
      best = w;
    }
  }
  Fit f = fitAt(s, best);
  for (int step = 0; step < 20; ++step) {
    double m[4][4] = {};
    double v[4] = {};
    for (long k = 0; k < s.count; ++k) {
      const double t = s.time(k);
      const double co = std::cos(f.w * t), si = std::sin(f.w * t);
      const double basis[4] = {co, si, 1.0, t * (f.b * co - f.a * si)};
      for (int r = 0; r < 4; ++r) {
        for (int q = 0; q < 4; ++q) m[r][q] += basis[r] * basis[q];
        v[r] += basis[r] * s.at(k);
      }
    }
    double p[4] = {};
    // No tone to lock on (a silent file): the grid's fit stands.
    if (!solve(m, v, p)) break;
    const double dw = p[3];
    f = fitAt(s, f.w + dw);
    if (std::fabs(dw) < 1e-12 * f.w) break;
  }
  return f;
}

int measure(const char* path, double freq) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) {
    std::fprintf(stderr, "converter_quality: cannot read %s: %s\n", path, sf_strerror(nullptr));
    return 1;
  }
  std::vector<double> frames(static_cast<std::size_t>(info.frames) * info.channels);
  // Doubles read from 16-bit files keep the integer sample values.
  sf_command(file, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
  const sf_count_t got = sf_readf_double(file, frames.data(), info.frames);
  sf_close(file);
  const long edge = static_cast<long>(kEdgeSeconds * info.samplerate);
  const long count = static_cast<long>(got) - 2 * edge;
  if (count < info.samplerate / 10) {
    std::fprintf(stderr, "converter_quality: %s is too short to measure\n", path);
    return 1;
  }
  const Span s{frames.data() + static_cast<std::size_t>(edge) * info.channels, count, info.channels};

  double total = 0;
  for (long k = 0; k < s.count; ++k) total += s.at(k) * s.at(k);
  total /= static_cast<double>(s.count);
  Fit f;
  double rest = total;
  if (total > 0) {
    f = fourParameterFit(s, 2 * kPi * freq / info.samplerate);
    rest = 0;
    for (long k = 0; k < s.count; ++k) {
      const double t = s.time(k);
      const double e = s.at(k) - (f.a * std::cos(f.w * t) + f.b * std::sin(f.w * t) + f.c);
      rest += e * e;
    }
    rest /= static_cast<double>(s.count);
  }
  const double found = f.w * info.samplerate / (2 * kPi);
  std::printf("rate: %d freq-hz: %.4f freq-error-ppm: %.2f level-dbfs: %.2f rms-dbfs: %.2f sinad-db: %.2f\n",
              info.samplerate, found, freq > 0 ? (found / freq - 1) * 1e6 : 0.0, dbfs(f.power()), dbfs(total),
              rest > 0 && f.power() > 0 ? 10 * std::log10(f.power() / rest) : -INFINITY);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string verb = argv[1];
  double v[4] = {};
  if (verb == "tone" && argc == 7 && number(argv[3], v[0]) && number(argv[4], v[1]) && number(argv[5], v[2]) &&
      number(argv[6], v[3]))
    return writeTone(argv[2], v[0], v[1], v[2], v[3]);
  if (verb == "measure" && argc == 4 && number(argv[3], v[0])) return measure(argv[2], v[0]);
  return usage();
}
