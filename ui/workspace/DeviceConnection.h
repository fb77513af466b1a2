#pragma once

#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"

class AudioWorkspace;
class DeviceInstance;

// Pauses playback while another program holds the playback device and
// resumes it when the device comes back. It also follows the engine's reset,
// which deletes the device instances and makes new ones: it lets go of the
// old instance before it goes and observes the new one after.
class DeviceConnection : public IObserver, public IStandardNotifier {
 public:
  DeviceConnection(DeviceInstance* device, AudioWorkspace* workspace);
  ~DeviceConnection() override;

  // Starts (or stops) observing the held device.
  void observe();
  void stopObserving();
  DeviceInstance* device() const { return device_; }

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  DeviceInstance* device_;
  AudioWorkspace* workspace_;
};

// The playback instance of a device: the instance itself, or the partner of
// a recording instance; none without a device.
DeviceInstance* playbackInstance(DeviceInstance* device);
