#pragma once

#include "engine/ControlInterface.h"
#include "platform/base/IObserver.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IToolBar.h"

// The tool bar of the main frame: view switch, new, open and close in one
// group, cut, copy and paste (which do nothing) in another. It passes each
// button's click on to its own observers, with the button as notifier.
class MainToolBar : public IToolBar, public ControlInterface, public IObserver {
 public:
  MainToolBar(unsigned long id, IFrameWindow* owner, Location location = aboveClient, bool groupWithPreceding = false,
              IStyle style = IToolBar::defaultStyle());
  ~MainToolBar() override;

  void reset() override {}
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  IToolBarButton viewButton;
  IToolBarButton newButton;
  IToolBarButton openButton;
  IToolBarButton closeButton;
  IToolBarButton cutButton;
  IToolBarButton copyButton;
  IToolBarButton pasteButton;
};
