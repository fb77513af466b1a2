// Writes the fuzzing seeds: the good and the broken fixture files of the
// tests. Usage: default_filter_fuzz_seeds FOLDER

#include <cstdio>

#include "tests/platform/mmio/AudioFixtures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const auto names = fixtures::writeSeedFiles(argv[1]);
  std::printf("%zu seed files in %s\n", names.size(), argv[1]);
  return names.empty() ? 1 : 0;
}
