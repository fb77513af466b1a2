#pragma once

#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"

class Orvella;

// Menu items and accelerator keys of the frame (its command notifications)
// turned into the frame's and the workspace's operations.
class FrameCommandConnection : public IObserver, public IStandardNotifier {
 public:
  FrameCommandConnection(Orvella* target, unsigned long frameId) : target_(target), frameId_(frameId) {}
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  void act(unsigned long commandId);
  Orvella* target_;
  unsigned long frameId_;
};
