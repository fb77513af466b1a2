#pragma once

#include "platform/base/IHandlers.h"
#include "platform/ui/IControls.h"

// The strip under the waveform: the numbers of the view's 50-pixel grid
// columns, 0, 1, 2 ... from the left edge. They are not times and do not
// move with scrolling or zoom. Window thread.
class TimeRuler : public IStaticText, public IPaintHandler {
 public:
  static constexpr long minimumWidth = 100;
  static constexpr long minimumHeight = 18;

  TimeRuler(unsigned long id, IWindow* parent, IWindow* owner);
  ~TimeRuler() override;

 protected:
  bool paintWindow(IPaintEvent& event) override;
};
