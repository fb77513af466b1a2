#pragma once

// Window ids of the waveform view's windows.
namespace waveform {
inline constexpr unsigned long kAudioPortId = 15902;
inline constexpr unsigned long kWavePanelId = 15903;
inline constexpr unsigned long kAudioViewId = 16302;   // the panel's view
inline constexpr unsigned long kTimeRulerId = 16303;
inline constexpr unsigned long kTrackViewId = 15951;   // the view of each multitrack row
}  // namespace waveform
