#pragma once

#include <cstdint>

// The numbers the engine hands to DeviceInstance::open, shared by the set-up
// and the recording start. Any thread.

// A stored number outside what a device number can be becomes one that no
// device has, so that the open fails instead of picking another device.
inline std::uint16_t wantedDeviceNumber(std::int32_t number) {
  return number >= 0 && number <= 0xFFFF ? static_cast<std::uint16_t>(number) : 0xFFFF;
}

// The highest number the open tries after the default device failed.
inline std::uint16_t highestDeviceNumber(std::int32_t count) {
  return static_cast<std::uint16_t>(count < 0 ? 0 : count > 0xFFFF ? 0xFFFF : count);
}
