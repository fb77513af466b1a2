#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mmio {

// One major format that libsndfile reads.
struct InstalledFormat {
  uint32_t id;
  std::string name;
  std::string extension;
};

// Built once, in the library's order; safe to call from any thread.
const std::vector<InstalledFormat>& installedFormats();
// The major format of a full format code, or nullptr.
const InstalledFormat* findFormat(uint32_t formatId);

}  // namespace mmio
