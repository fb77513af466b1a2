#pragma once

#include "ui/workspace/ViewMode.h"

#include <string>

class AudioFile;

// The single waveform view: the control canvas's position, selection and
// view times, the info bar's texts and the shown file's playback source
// follow the main view.
class WaveformMode : public ViewMode {
 public:
  void setActive(std::int32_t active) override;
  int command(unsigned long id) override;
  int notify(INotificationId id) override;
  int transport(TransportCode code) override;

  // "44100Hz - 16Bit - Stereo".
  static std::string propertiesText(const AudioFile& file);
  // The shown file's duration (0 without one) into the info bar's time field.
  static void showDuration();
  // The visible frames' begin, end and length into the control canvas.
  static void refreshViewTimes();
};
