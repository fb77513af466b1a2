/*
 * Routes a button click to the matching operation of the bound dialog, and ignores clicks until a
 * target is set.
 */
#include "ui/dialogs/ButtonBarConnection.h"

#include "platform/base/IException.h"
#include "platform/base/IWindow.h"
#include "platform/ui/IControls.h"
#include "resources/ResourceIds.h"
#include "ui/dialogs/CommandInterface.h"

IObserver& ButtonBarConnection::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() != IButton::buttonClickId || !target) return *this;
  // The bar forwards the event unchanged, so the notifier is the pressed button and its window id
  // tells which operation is meant.
  const auto* button = dynamic_cast<const IWindow*>(&event.notifier());
  if (!button) return *this;
  try {
    switch (button->id()) {
      case ids::window::kApplyButton: target->apply(); break;
      case ids::window::kCancelButton: target->cancel(); break;
      case ids::window::kHelpButton: target->help(); break;
      default: break;
    }
  } catch (const IException& failure) {
    logDroppedException("dialog button", failure);
    // The click has no further effect; the dialog stays open.
  }
  return *this;
}
