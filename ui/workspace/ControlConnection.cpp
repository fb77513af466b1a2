/*
 * Turns notifications from the control canvas into calls on the workspace. The notifying window's
 * id selects a transport code, or a zoom command for the view mode shown; a style change only
 * refreshes the duration.
 */
#include "ui/workspace/ControlConnection.h"

#include "platform/base/IException.h"
#include "platform/base/IWindow.h"
#include "resources/ResourceIds.h"
#include "ui/controls/ControlCanvas.h"
#include "ui/workspace/AudioWorkspace.h"

namespace {

// The id of the window that raised a click: a canvas button, or a zoom
// button the canvas's menu stands for.
unsigned long clickedWindowId(const INotificationEvent& event) {
  // A notifier that is not a window gives a null pointer here, and so id 0.
  const auto* window = dynamic_cast<const IWindow*>(&event.notifier());
  return window ? window->id() : 0;
}

}  // namespace

ControlConnection::ControlConnection(ControlCanvas* canvas, AudioWorkspace* workspace)
    : canvas_(canvas), workspace_(workspace) {
  enableNotification();
}

IObserver& ControlConnection::dispatchNotificationEvent(const INotificationEvent& event) {
  using namespace ids::window;
  try {
    if (event.notificationId() == ControlCanvas::styleChangeId) {
      WaveformMode::showDuration();
      return *this;
    }
    const unsigned long id = clickedWindowId(event);
    switch (id) {
      case kStopButton: workspace_->transport(TransportCode::Stop); break;
      case kPlayButton: workspace_->transport(TransportCode::Play); break;
      case kPauseButton: workspace_->transport(TransportCode::Pause); break;
      case kLoopButton:
        // The toggle comes first, so that Play starts with the loop setting already changed.
        workspace_->transport(TransportCode::LoopToggle);
        workspace_->transport(TransportCode::Play);
        break;
      case kFastBackButton: workspace_->transport(TransportCode::Rewind); break;
      case kFastForwardButton: workspace_->transport(TransportCode::FastForward); break;
      case kRecordButton: workspace_->transport(TransportCode::Record); break;
      default:
        // The test takes every id from kZoomCenter to kZoomRight, so the zoom ids have to stay
        // together.
        if (id >= ids::command::kZoomCenter && id <= ids::command::kZoomRight) workspace_->currentMode()->command(id);
        break;  // play in ring, to start, to end and any other: nothing
    }
  } catch (const IException& failure) {
    // Logged and dropped here, so an IException does not reach the notifier.
    logDroppedException("control canvas", failure);
  }
  return *this;
}
