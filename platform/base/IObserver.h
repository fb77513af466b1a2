#pragma once

#include "platform/base/INotifier.h"

#include <vector>

// Receives the notifications of the notifiers it observes, on the thread that
// raises each one. An observer that may be notified from another thread must
// stop observing before its own parts are destroyed (the base destructor
// detaches too, but by then the derived parts are gone). Detaching waits while
// another thread runs this observer, so never detach while holding a lock
// that the observer's dispatch takes.
class IObserver {
 public:
  IObserver(const IObserver&) = delete;
  IObserver& operator=(const IObserver&) = delete;
  virtual ~IObserver();  // stops observing every notifier

  IObserver& handleNotificationsFor(INotifier& notifier);
  IObserver& stopHandlingNotificationsFor(INotifier& notifier);

  virtual IObserver& dispatchNotificationEvent(const INotificationEvent& event) = 0;

 protected:
  IObserver() = default;

 private:
  friend class INotifier;
  std::vector<INotifier*> notifiers_;  // guarded by the notification lock
};
