#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Little-endian words for hand-built files (RIFF headers and chunks).
namespace testsupport {

inline void putLittleEndian16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void putLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  putLittleEndian16(out, v & 0xFFFF);
  putLittleEndian16(out, v >> 16);
}

// The same straight into a file; false when the write fails.
inline bool putLittleEndian16(std::FILE* file, std::uint32_t v) {
  std::vector<std::uint8_t> bytes;
  putLittleEndian16(bytes, v);
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

inline bool putLittleEndian32(std::FILE* file, std::uint32_t v) {
  std::vector<std::uint8_t> bytes;
  putLittleEndian32(bytes, v);
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace testsupport
