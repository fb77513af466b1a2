/*
 * Turns drive numbers into letters (3 gives 'C') and any negative free-space answer into exactly
 * -1.0.
 */
#include "engine/DriveSpace.h"

#include "platform/os/Files.h"

#include <cstdint>

char driveLetter(int drive) {
  return drive >= 1 && drive <= 26 ? static_cast<char>('A' + drive - 1) : '\0';
}

double driveFreeBytes(const std::string& path) {
  const std::int64_t bytes = os::freeBytes(path);
  return bytes < 0 ? -1.0 : static_cast<double>(bytes);
}
