/*
 * Fills the tool bar with seven buttons and forwards their clicks. The bar subscribes to each
 * button, and its own observers, such as the frame's ToolBarConnection, receive the unchanged
 * click event and can tell the buttons apart by the notifier.
 */
#include "ui/frame/MainToolBar.h"

#include "platform/ui/IControls.h"
#include "resources/ResourceIds.h"

using namespace ids;

MainToolBar::MainToolBar(unsigned long id, IFrameWindow* owner, Location location, bool groupWithPreceding,
                         IStyle style)
    : IToolBar(id, owner, location, groupWithPreceding, style),
      viewButton(window::kToolBarView, this, this),
      newButton(window::kToolBarNew, this, this),
      openButton(window::kToolBarOpen, this, this),
      closeButton(window::kToolBarClose, this, this),
      cutButton(window::kToolBarCut, this, this),
      copyButton(window::kToolBarCopy, this, this),
      pasteButton(window::kToolBarPaste, this, this) {
  // The true flag starts a new group; buttons added without it join the group before them.
  addAsLast(&viewButton, true);
  addAsLast(&newButton);
  addAsLast(&openButton);
  addAsLast(&closeButton);
  addAsLast(&cutButton, true);
  addAsLast(&copyButton);
  addAsLast(&pasteButton);
  for (IToolBarButton* button :
       {&viewButton, &newButton, &openButton, &closeButton, &cutButton, &copyButton, &pasteButton}) {
    button->enableNotification();
    handleNotificationsFor(*button);
  }
}

MainToolBar::~MainToolBar() {
  // Observation ends while the buttons still exist, since members are destroyed after this body.
  for (IToolBarButton* button :
       {&pasteButton, &copyButton, &cutButton, &closeButton, &openButton, &newButton, &viewButton})
    stopHandlingNotificationsFor(*button);
}

IObserver& MainToolBar::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() == IButton::buttonClickId) notifyObservers(event);
  return *this;
}
