#pragma once

#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"

class AudioPort;
class AudioWorkspace;

// Hands the waveform port's scrolls to the current view mode.
class ScrollConnection : public IObserver, public IStandardNotifier {
 public:
  ScrollConnection(AudioPort* port, AudioWorkspace* workspace);
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  AudioPort* port_;
  AudioWorkspace* workspace_;
};
