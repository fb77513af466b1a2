#pragma once

#include "platform/base/IObserver.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IControls.h"

// The Apply, Cancel and Help buttons of a dialog in one row, the extra width
// going into the two gaps. Each click is passed on to the bar's observers
// unchanged (the pressed button stays the notifier). Window thread.
class DialogButtonBar : public IMultiCellCanvas, public IObserver {
 public:
  DialogButtonBar(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                  IStyle style = IMultiCellCanvas::defaultStyle());
  ~DialogButtonBar() override;

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  IPushButton applyButton_;
  IPushButton cancelButton_;
  IPushButton helpButton_;
};
