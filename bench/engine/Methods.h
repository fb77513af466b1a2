#pragma once

// The converter's methods as the benchmarks name them, with the flags that
// select each (Resampler::init and AudioSource::bind take them in this order).
struct Method {
  const char* name;
  int largeFilter;
  int linearOnly;
  int interpolate;
};

inline constexpr Method kMethods[] = {
    {"linear", 0, 1, 0}, {"small", 0, 0, 0}, {"small+interp", 0, 0, 1},
    {"large", 1, 0, 0},  {"large+interp", 1, 0, 1},
};
