/*
 * Picks one frame operation by the id of the window that sent a notification; a class-library
 * exception from that operation is logged here and answered with 0.
 */
#include "ui/frame/ToolBarConnection.h"

#include "platform/base/IException.h"
#include "platform/base/IWindow.h"
#include "resources/ResourceIds.h"
#include "ui/frame/Orvella.h"
#include "ui/workspace/AudioWorkspace.h"

using namespace ids;

IObserver& ToolBarConnection::dispatchNotificationEvent(const INotificationEvent& event) {
  // A notifier that is no window is passed over. The action's result is dropped, because a
  // notification has nowhere to return it.
  if (auto* button = dynamic_cast<IWindow*>(&event.notifier())) dispatchButton(button->id());
  return *this;
}

int ToolBarConnection::dispatchButton(unsigned long buttonId) {
  try {
    switch (buttonId) {
      case window::kToolBarView: target_->audioWorkspace()->toggleMode(); return 0;
      case window::kToolBarNew: target_->newDocument(); return 0;
      case window::kToolBarOpen: return target_->openFile();
      case window::kToolBarClose: return target_->closeFile();
      default: return 0;  // cut, copy and paste: nothing
    }
  } catch (const IException& failure) {
    logDroppedException("tool bar", failure);
    return 0;
  }
}
