#pragma once

#include "engine/TransportCode.h"
#include "platform/base/INotifier.h"

#include <cstdint>
#include <string>

class AudioFile;

// The strategy through which the workspace applies transport codes, view
// commands and view events to the view that is shown. The modes reach the
// views through the process-wide pointers of ui/workspace/SharedViews.h.
//
// Threads: window thread, except notify, which the workspace may call with
// AudioMix::timeId on the audio thread; both modes return at once for it.
class ViewMode {
 public:
  ViewMode() = default;

  virtual void setActive(std::int32_t active) { active_ = active; }
  virtual int command(unsigned long id) = 0;
  virtual int notify(INotificationId id) = 0;
  virtual int transport(TransportCode code) = 0;

  std::int32_t isActive() const { return active_; }

 protected:
  ~ViewMode() = default;  // the workspace embeds the modes; none is deleted through this base

 private:
  std::int32_t active_ = 0;
};

// Milliseconds of `count` samples: (count / (rate × channels × bytesPerSample))
// × 1000, the division first, so always whole seconds. 64 bits, so a file of
// any 32-bit byte length has its duration; 0 when a factor of the divisor is 0.
std::int64_t durationMs(std::int64_t rate, std::int64_t count, std::int16_t channels, std::int16_t bytesPerSample);

// The drive-space text of the info bar for `freeBytes`: "G,M.R MB free", or
// "M.R MB free" below 1 GiB, with R the bytes below the last whole MiB
// divided by 1000.
std::string freeSpaceText(double freeBytes);

// Shared by the two modes: the zoom operation of a zoom command (-1 for any
// other command), and the display set to 0 for a play that starts every
// track from its start, whatever cursor the waveform view set before.
int zoomOperation(unsigned long id);
void displayFromStart();
