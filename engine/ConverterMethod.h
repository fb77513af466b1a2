#pragma once

// How the sample-rate converter works: the three flags that Resampler::init
// takes, in that order, kept together from the stream table's settings to
// AudioSource::bind. linearOnly = 1 interpolates linearly; else the large (1)
// or small (0) filter table, interpolate = 1 interpolating between its
// entries.
struct ConverterMethod {
  int largeFilter = 0;
  int linearOnly = 1;
  int interpolate = 0;

  friend bool operator==(const ConverterMethod&, const ConverterMethod&) = default;
};

// The five methods the settings can choose, by name; for the tests and the
// tools, which name them in test cases, labels and options.
namespace converter {

inline constexpr ConverterMethod kLinear{0, 1, 0};
inline constexpr ConverterMethod kSmall{0, 0, 0};
inline constexpr ConverterMethod kSmallInterpolated{0, 0, 1};
inline constexpr ConverterMethod kLarge{1, 0, 0};
inline constexpr ConverterMethod kLargeInterpolated{1, 0, 1};

struct NamedMethod {
  const char* name;  // a C identifier, so that it can name a test case
  ConverterMethod method;
};

inline constexpr NamedMethod kMethods[] = {
    {"linear", kLinear},
    {"small", kSmall},
    {"smallInterp", kSmallInterpolated},
    {"large", kLarge},
    {"largeInterp", kLargeInterpolated},
};

}  // namespace converter
