/*
 * Forwards scroll events to the workspace's view mode; an IException thrown there is logged and
 * does not reach the notifier.
 */
#include "ui/workspace/ScrollConnection.h"

#include "platform/base/IException.h"
#include "ui/waveform/AudioPort.h"
#include "ui/workspace/AudioWorkspace.h"

ScrollConnection::ScrollConnection(AudioPort* port, AudioWorkspace* workspace) : port_(port), workspace_(workspace) {
  enableNotification();
}

IObserver& ScrollConnection::dispatchNotificationEvent(const INotificationEvent& event) {
  try {
    // Looks the mode up at each event, so a change of view needs no new subscription.
    if (event.notificationId() == AudioPort::scrolled) workspace_->currentMode()->notify(AudioPort::scrolled);
  } catch (const IException& failure) {
    logDroppedException("scroll connection", failure);
  }
  return *this;
}
