#pragma once

#include "ui/settings/SettingsPage.h"

#include "platform/base/IObserver.h"
#include "platform/ui/IContainer.h"
#include "platform/ui/IControls.h"

#include <cstdint>
#include <string>

// The notebook's "Device Settings" page: the engine's waveform-audio devices
// listed twice, under "Playback" and "Recording"; the selected row's
// position, from 1, is stored as "playDeviceID" or "recordDeviceID" in
// "AudioSettings". Its controls get the ids after the page's own. Reads the
// engine's device list on the window thread, where the engine changes it.
class DeviceSettingsPage : public SettingsPage, public IObserver {
 public:
  DeviceSettingsPage(unsigned long id, IWindow* parent, IWindow* owner, INotebook* notebook);
  ~DeviceSettingsPage() override;

  std::int32_t apply() override;  // never refuses: 0
  std::string title() const override;
  // Fills both lists and selects the stored rows; once.
  void load() override;

  // The page observes nothing.
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  // The columns first: a container needs its columns until it is gone.
  IContainerColumn playbackName_;
  IContainerColumn recordingName_;
  IContainerColumn playbackInformation_;
  IContainerColumn recordingInformation_;
  IContainerControl playbackList_;
  IContainerControl recordingList_;
  IStaticText playbackLabel_;
  IStaticText recordingLabel_;
};
