#pragma once

#include <cstdint>

// A multimedia time: an unsigned 32-bit count of 1/3000-second units and a
// validity flag. Trivially copyable, so a time shared between threads can be
// a std::atomic<IMMTime> (eight bytes, lock-free).
class IMMTime {
 public:
  static constexpr std::uint32_t unitsPerSecond = 3000;
  // The largest millisecond value whose count is exact: 3 x 1,431,655,764
  // is the largest multiple of 3 below the all-ones count.
  static constexpr std::uint32_t largestMilliseconds = 1431655764;

  IMMTime() = default;  // unset

  // 3 x ms up to largestMilliseconds. 1,431,655,765 (whose count would be all
  // ones) and 0xFFFFFFFF give an unset time; other larger values a valid 0.
  static IMMTime fromMilliseconds(std::uint32_t milliseconds);

  // (count + 1) / 3 in 32-bit arithmetic; an unset time gives 0.
  std::uint32_t milliseconds() const;
  std::uint32_t count() const { return count_; }
  bool isValid() const { return valid_; }

  // Counts added or subtracted modulo 2^32. Both operands must be valid;
  // with an unset operand the result is unset.
  IMMTime operator+(const IMMTime& other) const;
  IMMTime operator-(const IMMTime& other) const;

  bool operator==(const IMMTime& other) const = default;

 private:
  IMMTime(std::uint32_t count, bool valid) : count_(count), valid_(valid) {}
  std::uint32_t count_ = 0;
  bool valid_ = false;
};
