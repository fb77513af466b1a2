#pragma once

// In-process controls of the audio system for tests and benchmarks, beside
// the ORVELLA_AUDIO_* variables (docs/platform/testing.md). Callable from any thread.

#include <cstdint>

namespace audio {

// Closes every open device and forgets the back end, so that the next call
// of mciSendCommand reads ORVELLA_AUDIO and its options again. For tests
// (one program can run several virtual-card set-ups); never call it from
// inside an event routine.
void resetAudioSystem();

namespace virtualcard {

// Another program takes device `number` (counted from 1): each instance that
// holds it is sent the sharing message with MCI_LOSING_USE and its stream
// holds until the device comes back. The same stands for a device that was
// unplugged or failed.
void takeDevice(int number);
// The device is free again: instances that lost it or queued an acquire for
// it are sent MCI_GAINING_USE and their streams go on.
void returnDevice(int number);
// The next buffer that a stream of device `number` finishes reports an
// underrun (MIX_STREAM_ERROR with status MIX_ERROR_UNDERRUN).
void injectUnderrun(int number);
// After `opens` more MCI_OPENs succeed, every further MCI_OPEN of any device
// fails with MCIERR_DEVICE_OPEN_FAILED, as when the card goes between two
// opens; a negative count (or resetAudioSystem) lifts the limit.
void failOpensAfter(int opens);

// What the last stream set up on device `number` was told through MCI_SET
// and MCI_CONNECTOR (the virtual card applies none of it to the samples).
struct DeviceSettings {
  std::uint32_t volume = 100;
  std::uint32_t gain = 100;
  std::uint32_t connectorType = 0;  // 0: never chosen
  bool recordingItemOn = false;     // MCI_SET_ITEM MCI_RECORDING_ITEM with MCI_SET_ON
};
DeviceSettings deviceSettings(int number);

}  // namespace virtualcard
}  // namespace audio
