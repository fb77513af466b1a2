#pragma once

#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"

class AudioWorkspace;
class ControlCanvas;

// Turns the control canvas's button clicks into transport codes and zoom
// commands, and its style changes into the shown file's duration.
class ControlConnection : public IObserver, public IStandardNotifier {
 public:
  ControlConnection(ControlCanvas* canvas, AudioWorkspace* workspace);
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  ControlCanvas* canvas_;
  AudioWorkspace* workspace_;
};
