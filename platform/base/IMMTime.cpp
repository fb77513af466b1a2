/*
 * Converts between milliseconds and counts three times finer, and carries the unset state through
 * arithmetic.
 */
#include "platform/base/IMMTime.h"

IMMTime IMMTime::fromMilliseconds(std::uint32_t milliseconds) {
  if (milliseconds <= largestMilliseconds) return {milliseconds * 3u, true};
  if (milliseconds == largestMilliseconds + 1 || milliseconds == 0xFFFFFFFFu) return {};
  return {0, true};
}

std::uint32_t IMMTime::milliseconds() const {
  if (!valid_) return 0;
  // Adding 1 rounds to the nearest millisecond: counts 2, 3 and 4 give 1, and 5 gives 2.
  return static_cast<std::uint32_t>(count_ + 1u) / 3u;
}

IMMTime IMMTime::operator+(const IMMTime& other) const {
  if (!valid_ || !other.valid_) return {};
  return {static_cast<std::uint32_t>(count_ + other.count_), true};
}

IMMTime IMMTime::operator-(const IMMTime& other) const {
  if (!valid_ || !other.valid_) return {};
  return {static_cast<std::uint32_t>(count_ - other.count_), true};
}
