// The playback engine.

#include "engine/AudioMix.h"

namespace {

constexpr unsigned long playbackEndedCommand = 5000;

}  // namespace

std::int32_t AudioMix::stopPlayback(bool notify, bool release) {
  stopped_ = true;
  paused_ = false;
  if (DeviceInstance* device = playDevice()) device->stop(release);
  playPosition_ = 0;
  const HWND window = notifyWindow_.load(std::memory_order_acquire);
  if (notify && window) WinPostCommand(window, playbackEndedCommand);
  return 0;
}
