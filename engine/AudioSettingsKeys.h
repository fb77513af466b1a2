#pragma once

// The profile application "AudioSettings": the settings pages write it, the
// engine reads it when it initialises and when it binds a playback source.
// These names and values are what stored profiles hold; any thread.
namespace audio_settings {

inline constexpr char kApplication[] = "AudioSettings";

// Integer: 1 when the device's own buffer count and size are used, 0 when
// kNumBuffers and kBufferSize apply.
inline constexpr char kUseDefaults[] = "UseDefaults";
// Text: the count field as typed, read back as a base-10 number.
inline constexpr char kNumBuffers[] = "NumBuffers";
// Integer: the playback buffer size in bytes.
inline constexpr char kBufferSize[] = "BufferSize";
// Integer: the character code of the chosen conversion, one of the
// kFilter... values below.
inline constexpr char kFilter[] = "Filter";
// Integer: 1 when the filter's coefficients are interpolated, else 0.
inline constexpr char kFilterInterp[] = "FilterInterp";
// Integers: the 1-based positions of the chosen devices in the engine's
// list; only the two together are read.
inline constexpr char kPlayDeviceId[] = "playDeviceID";
inline constexpr char kRecordDeviceId[] = "recordDeviceID";

inline constexpr long kFilterInterpolate = 'I';
inline constexpr long kFilterLowQuality = 'L';
inline constexpr long kFilterHighQuality = 'H';

// The buffer counts the page offers, 4 to 64 in steps of 4, and the sizes it
// spins through. A stored value outside them is left to the device.
inline constexpr long kBufferCountStep = 4;
inline constexpr long kLowestBufferCount = kBufferCountStep;
inline constexpr long kHighestBufferCount = 64;
inline constexpr long kSmallestBufferSize = 128;
inline constexpr long kLargestBufferSize = 61440;

}  // namespace audio_settings
