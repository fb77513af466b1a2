#pragma once

// The default filter as the program sees it: default.fil loaded from the
// current directory (the run folder) and bound by name.

#include <cstdint>
#include <string>
#include <vector>

#include "filters/FilterInterface.h"
#include "tests/support/FilterEntryPoints.h"

using FilterModule = testsupport::FilterEntryPoints;

// Loaded once and kept for the whole test program; fails the test (and
// returns entry points that are null) when the module or a name is missing.
const FilterModule& defaultFilter();

// openFilterInput with its outputs preset to 0x55 patterns, so that tests see
// which ones the filter set.
struct OpenedInput {
  void* handle = nullptr;
  int32_t sampleRate = 0x5555;
  uint16_t bitsPerSample = 0x5555;
  uint16_t channels = 0x5555;
  int32_t chunkSize = 0x5555;
  uint32_t length = 0x5555;
};
OpenedInput openInput(const std::string& path);

// Reads samples in pieces of `piece` until a read returns less than 1.
std::vector<int16_t> readAllSamples(void* handle, int32_t piece);
