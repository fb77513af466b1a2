#pragma once

// Byte order of the sample files: stored values are little-endian.

// The signed 16-bit little-endian value of two bytes when `flag` is set, else 0.
inline short readLittleEndian16(const unsigned char* bytes, bool flag) {
  if (!flag) return 0;
  return static_cast<short>(static_cast<unsigned short>(bytes[0] | (bytes[1] << 8)));
}
