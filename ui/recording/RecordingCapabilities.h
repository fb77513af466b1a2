#pragma once

#include <cstdint>

// What a recording device accepts, as a device would report it: the lowest
// and highest sample rate and two further values, framed by a leading and a
// last word. The recording dialog reads only the two rates. The engine
// offers none today (AudioMix::recordCapabilities), so nothing makes one yet.
class RecordingCapabilities {
 public:
  RecordingCapabilities(std::int32_t minRate, std::int32_t maxRate, std::int32_t firstValue, std::int32_t secondValue)
      : minRate_(minRate), maxRate_(maxRate), firstValue_(firstValue), secondValue_(secondValue) {}

  std::int32_t minRate() const { return minRate_; }
  std::int32_t maxRate() const { return maxRate_; }
  std::int32_t firstValue() const { return firstValue_; }
  std::int32_t secondValue() const { return secondValue_; }
  std::int32_t lastWord() const { return lastWord_; }
  void setLastWord(std::int32_t word) { lastWord_ = word; }

 private:
  [[maybe_unused]] std::int32_t leadingWord_ = 0;
  std::int32_t minRate_;
  std::int32_t maxRate_;
  std::int32_t firstValue_;
  std::int32_t secondValue_;
  std::int32_t lastWord_ = 0;
};
