/*
 * Follows one playback device at a time and answers its passed and acquired events with a
 * transport code to the workspace. The constructor subscribes to the engine alone, so events of
 * the device given there arrive only after observe(). The engine's closing and opened events then
 * swap the held pointer and its subscription together.
 */
#include "ui/workspace/DeviceConnection.h"

#include "engine/AudioMix.h"
#include "engine/DeviceInstance.h"
#include "platform/base/IException.h"
#include "ui/workspace/AudioWorkspace.h"

namespace {

// Stops at the partner chain's end; a partner never points back in the
// engine, but a broken chain must not loop.
constexpr int kMaxPartnerSteps = 4;

}  // namespace

// A playback device returns as it is; a recording one is followed through its partners, with null
// if the steps run out first.
DeviceInstance* playbackInstance(DeviceInstance* device) {
  for (int step = 0; device && device->isRecord() && step < kMaxPartnerSteps; ++step) device = device->partner();
  return device && !device->isRecord() ? device : nullptr;
}

DeviceConnection::DeviceConnection(DeviceInstance* device, AudioWorkspace* workspace)
    : device_(device), workspace_(workspace) {
  enableNotification();
  // The engine's reset replaces the instances: follow it.
  if (AudioMix* engine = AudioMix::instance()) handleNotificationsFor(*engine);
}

DeviceConnection::~DeviceConnection() {
  stopObserving();
  if (AudioMix* engine = AudioMix::instance()) stopHandlingNotificationsFor(*engine);
}

void DeviceConnection::observe() {
  if (device_) handleNotificationsFor(*device_);
}

void DeviceConnection::stopObserving() {
  if (device_) stopHandlingNotificationsFor(*device_);
}

IObserver& DeviceConnection::dispatchNotificationEvent(const INotificationEvent& event) {
  try {
    const INotificationId id = event.notificationId();
    if (id == AudioMix::timeId) return *this;  // the audio thread: nothing to do
    AudioMix* engine = AudioMix::instance();
    if (id == AudioMix::devicesClosingId) {
      // Unsubscribe before clearing: stopObserving() does nothing once device_ is null.
      stopObserving();
      device_ = nullptr;
    } else if (id == AudioMix::devicesOpenedId) {
      stopObserving();
      device_ = engine ? playbackInstance(engine->playDevice()) : nullptr;
      observe();
    } else if (id == DeviceInstance::passedDeviceId) {
      // The same Pause code serves both directions, so the isPaused() test keeps a repeated passed
      // event from resuming playback.
      if (engine && engine->isPlaying() && !engine->isPaused()) workspace_->transport(TransportCode::Pause);
    } else if (id == DeviceInstance::acquiredDeviceId) {
      if (engine && engine->isPlaying() && engine->isPaused()) workspace_->transport(TransportCode::Pause);
    }
  } catch (const IException& failure) {
    logDroppedException("device connection", failure);
  }
  return *this;
}
