#pragma once

#include "platform/base/IObserver.h"
#include "platform/ui/ICanvas.h"
#include "ui/waveform/AudioView.h"
#include "ui/waveform/TimeRuler.h"

// The waveform view above its ruler, as the port's view window. The panel
// always has the port's visible size; what scrolls is the view's visible
// rectangle, never the panel. Window thread.
class WavePanel : public IMultiCellCanvas, public IObserver {
 public:
  WavePanel(unsigned long id, IWindow* parent, IWindow* owner);
  ~WavePanel() override;

  AudioView& audioView() { return view_; }
  TimeRuler& timeRuler() { return ruler_; }

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  AudioView view_;
  TimeRuler ruler_;
};
