#pragma once

// Shared by the source and stream table tests: synthetic files for the test
// filter module, whose sample i has the value i & 0x7fff.

#include "engine/AudioFile.h"
#include "tests/support/TempFolder.h"
#include "tests/engine/test_filter_module.h"

#include <gtest/gtest.h>

#include <string>

// A file for the test filter with `samples` 16-bit samples of all channels.
inline std::string syntheticFile(const testsupport::ScratchFolder& folder, const std::string& name, long rate, int channels,
                                 unsigned long samples, const std::string& options = "") {
  return folder.write(name, "TFIL " + std::to_string(rate) + " 16 " + std::to_string(channels) + " 4096 " +
                                std::to_string(samples * 2) + " " + options + "\n");
}

inline short syntheticSample(unsigned long index) { return static_cast<short>(index & 0x7fff); }
