#pragma once

#include "ui/settings/SettingsPage.h"

#include "platform/base/IObserver.h"
#include "platform/ui/IControls.h"

#include <cstdint>
#include <string>

// The notebook's "Audio Settings" page: the playback buffers ("UseDefaults",
// "NumBuffers", "BufferSize") and the sample-rate conversion ("Filter",
// "FilterInterp") of the profile application "AudioSettings". Apply checks
// the count (even) and the size (divisible by 4), writes the five keys, and
// resets the engine when "Use default" differs from what was loaded. Its
// controls get the ids after the page's own. Window thread.
class AudioSettingsPage : public SettingsPage, public IObserver {
 public:
  // The "UseDefaults" value last loaded by a page of this kind; 1 until one
  // loads it. Process-wide: only one notebook is open at a time.
  static std::int32_t loadedUseDefaults;

  AudioSettingsPage(unsigned long id, IWindow* parent, IWindow* owner, INotebook* notebook);
  ~AudioSettingsPage() override;

  std::int32_t apply() override;  // 0, or -1 after message 118 or 120
  std::string title() const override;
  void load() override;

  // Keeps the spins and the coefficient box enabled as the buttons say.
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  void showCount(const std::string& count);
  void showSize(long size);

  IStaticText buffersHeading_;
  ICheckBox useDefaultBox_;
  ITextSpinButton countSpin_;
  INumericSpinButton sizeSpin_;
  IStaticText countLabel_;
  IStaticText sizeLabel_;
  IStaticText resamplingHeading_;
  IRadioButton interpolateButton_;
  IRadioButton lowQualityButton_;
  IRadioButton highQualityButton_;
  ICheckBox coefficientBox_;
};
