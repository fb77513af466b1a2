/*
 * Builds a row of three buttons and relays their clicks. The bar observes its own buttons and
 * hands each click event to whoever observes the bar, so a dialog connects to one object instead
 * of three. Other notifications from the buttons stop here.
 */
#include "ui/dialogs/DialogButtonBar.h"

#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "ui/Look.h"

namespace {

// The columns between the buttons hold nothing; the constructor makes columns 2 and 4 expandable.
constexpr unsigned long applyColumn = 1;
constexpr unsigned long cancelColumn = 3;
constexpr unsigned long helpColumn = 5;
constexpr unsigned long row = 1;

}  // namespace

DialogButtonBar::DialogButtonBar(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                                 IStyle style)
    : IMultiCellCanvas(id, parent, owner, rectangle, style),
      applyButton_(ids::window::kApplyButton, this, this),
      cancelButton_(ids::window::kCancelButton, this, this),
      helpButton_(ids::window::kHelpButton, this, this) {
  // A click crosses two notifiers, the button and then the bar, so both need notifications
  // enabled.
  enableNotification();
  for (IPushButton* button : {&applyButton_, &cancelButton_, &helpButton_}) button->enableNotification();
  for (IPushButton* button : {&applyButton_, &cancelButton_, &helpButton_}) button->setMinimumSize(ISize(65, 27));
  applyButton_.setText(resources::loadString(ids::text::kApply));
  cancelButton_.setText(resources::loadString(ids::text::kCancel));
  helpButton_.setText(resources::loadString(ids::text::kHelp));
  addToCell(&applyButton_, applyColumn, row).addToCell(&cancelButton_, cancelColumn, row);
  addToCell(&helpButton_, helpColumn, row);
  setColumnWidth(applyColumn + 1, defaultCell().width(), true);
  setColumnWidth(cancelColumn + 1, defaultCell().width(), true);
  for (IPushButton* button : {&applyButton_, &cancelButton_, &helpButton_}) handleNotificationsFor(*button);
  setFont(look::boldDialogFont());
}

DialogButtonBar::~DialogButtonBar() {
  // This body runs before the members are destroyed, so the buttons still exist while the bar
  // stops observing them.
  for (IPushButton* button : {&applyButton_, &cancelButton_, &helpButton_}) stopHandlingNotificationsFor(*button);
}

IObserver& DialogButtonBar::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() == IButton::buttonClickId) notifyObservers(event);
  return *this;
}
