#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mmio {

// One major format that libsndfile reads, under one of the extensions its
// files carry.
struct InstalledFormat {
  uint32_t id;
  std::string name;
  std::string extension;
};

// The formats offered: each extension once, in the library's order; a
// format may appear under two extensions, and one whose extension another
// format took is left out. Built once; safe to call from any thread.
const std::vector<InstalledFormat>& installedFormats();
// The major format of a full format code (its first entry of the list, or
// for a format left out, the format under its usual extension), or nullptr.
const InstalledFormat* findFormat(uint32_t formatId);

}  // namespace mmio
