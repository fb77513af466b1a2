// libFuzzer target: one input is one file, identified, opened and read
// through default.fil exactly as the program would.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "filters/FilterInterface.h"
#include "platform/os/Module.h"
#include "tests/support/FilterEntryPoints.h"

namespace {

using Filter = testsupport::FilterEntryPoints;

const Filter& filter() {
  static const Filter f = [] {
    os::ModuleHandle module = nullptr;
    std::string failName;
    if (os::loadModule(DEFAULT_FILTER_PATH, &module, &failName) != 0) {
      std::fprintf(stderr, "cannot load %s: %s\n", DEFAULT_FILTER_PATH, failName.c_str());
      std::abort();
    }
    Filter bound {};
    for (const std::string& name : testsupport::bindFilterEntryPoints(module, bound)) {
      std::fprintf(stderr, "default.fil lacks %s\n", name.c_str());
      std::abort();
    }
    return bound;
  }();
  return f;
}

// The input lives in a memory file, reached by a path like any other file.
const std::string& inputPath() {
  static const std::string path = [] {
    const int fd = memfd_create("fuzz-input", 0);
    if (fd < 0) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
  }();
  return path;
}

// A tiny compressed input may decode to a long stream; a bounded read keeps
// every run fast.
constexpr size_t kMaxSamples = 1 << 20;

size_t drain(const Filter& f, void* handle, int32_t piece) {
  std::vector<int16_t> buffer(static_cast<size_t>(piece));
  size_t total = 0;
  for (int32_t n; total < kMaxSamples && (n = f.readFilterInput(handle, buffer.data(), piece)) > 0;)
    total += static_cast<size_t>(n);
  return total;
}

}  // namespace

// Loads the module before fuzzing starts, so that its coverage counts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  filter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Filter& f = filter();
  const std::string& path = inputPath();
  const int fd = std::stoi(path.substr(path.rfind('/') + 1));
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

  f.understandsFileFormat(path.c_str());
  int32_t rate = 0, chunk = 0;
  uint16_t bits = 0, channels = 0;
  uint32_t length = 0;
  void* handle = f.openFilterInput(path.c_str(), &rate, &bits, &channels, &chunk, &length);
  if (!handle) return 0;
  const int32_t piece = 1 + static_cast<int32_t>(size % 4099);
  drain(f, handle, piece);
  f.seek(handle, size > 8 ? (static_cast<uint32_t>(data[size - 1]) << 8 | data[size - 2]) % (length + 1) : 0);
  drain(f, handle, 1000);
  f.rew(handle);
  void* copy = f.clone(handle, path.c_str());
  drain(f, copy, 16384);
  f.debug(copy);
  f.closeFilterInput(copy);
  f.closeFilterInput(handle);
  return 0;
}
