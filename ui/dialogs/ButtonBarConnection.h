#pragma once

#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"

class CommandInterface;
class DialogButtonBar;

// Observes a dialog's button bar and calls the dialog's apply, cancel or
// help for a click on the matching button. A class-library exception that
// the operation raises is dropped, so the dialog stays usable. Window thread.
class ButtonBarConnection : public IObserver, public IStandardNotifier {
 public:
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

  DialogButtonBar* source = nullptr;  // not owned; set by the dialog
  CommandInterface* target = nullptr;  // not owned; set by the dialog
};
