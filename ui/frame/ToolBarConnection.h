#pragma once

#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"

class Orvella;

// The tool bar's button clicks turned into the frame's operations.
class ToolBarConnection : public IObserver, public IStandardNotifier {
 public:
  explicit ToolBarConnection(Orvella* target) : target_(target) {}
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;
  // The action of one button by its id, called for each click; the action's result.
  int dispatchButton(unsigned long buttonId);

 private:
  Orvella* target_;
};
