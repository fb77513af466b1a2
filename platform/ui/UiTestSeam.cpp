/*
 * Drives real Qt widgets on behalf of tests and reads back what they show. A call finds the widget
 * behind a window, turns the position from lower-left to Qt's upper-left origin, and sends Qt
 * events straight to that widget, so the filters and handlers the program installed run as they do
 * for real input. Keys go to a window's own entry field, or, during a modal run, to the control
 * holding the focus in the modal window. Steps posted with postStep wait for the event loop, while
 * mouse and key calls deliver their events before they return.
 */
#include "platform/ui/TestSeam.h"

#include "platform/base/IException.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IMenu.h"
#include "platform/ui/IResource.h"
#include "platform/ui/WindowLayer.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QWheelEvent>

namespace uitest {
namespace {

// Hides ui::widgetOf within this namespace: it raises IException where the other returns null, so
// callers here use the result unchecked.
QWidget* widgetOf(IWindow& window) {
  if (!ui::widgetOf(window)) throw IException("The window has no widget to drive.");
  return ui::widgetOf(window);
}

// Any number other than 2 or 3 counts as the left button.
Qt::MouseButton qtButton(int button) {
  switch (button) {
    case 2: return Qt::RightButton;
    case 3: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

// The flip needs the widget's present height, so a point must be worked out again once the window
// has been resized.
QPoint at(IWindow& window, const IPoint& position) { return ui::toQt(position, widgetOf(window)->height()); }

// Where typed keys go: a spin button's or a combination's own entry field.
QWidget* keyTarget(QWidget* widget) {
  // A spin button's typing is handled by the QLineEdit inside it, which is a widget of its own and
  // takes the keys directly.
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
    if (auto* edit = spin->findChild<QLineEdit*>()) return edit;
  }
  return widget;
}

}  // namespace

// The list comes ordered by handle, so among several visible windows with the id the one with the
// lowest handle wins. A hidden one is remembered, but returned only after the whole list has shown
// no visible match.
IWindow* findWindow(unsigned long id) {
  IWindow* hidden = nullptr;
  for (IWindow* window : ui::allWindows()) {
    if (window->id() != id) continue;
    if (window->isVisible()) return window;
    if (!hidden) hidden = window;
  }
  return hidden;
}

void click(IWindow& window) {
  QWidget* widget = widgetOf(window);
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Qt's window asks for a context menu when the second button goes down; a
// test's press reaches the widget directly, so the seam asks likewise.
static void requestContextMenu(QWidget* widget, const QPoint& point) {
  QContextMenuEvent request(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
  QApplication::sendEvent(widget, &request);
}

// For button 2 the order is press, menu request, release, so a handler of the request runs while
// the button still counts as down.
void mouseClick(IWindow& window, const IPoint& position, int button) {
  QWidget* widget = widgetOf(window);
  const QPoint point = at(window, position);
  QTest::mousePress(widget, qtButton(button), {}, point);
  if (button == 2) requestContextMenu(widget, point);
  QTest::mouseRelease(widget, qtButton(button), {}, point);
}

void mouseDoubleClick(IWindow& window, const IPoint& position, int button) {
  QWidget* widget = widgetOf(window);
  const QPoint point = at(window, position);
  // A full click comes first, as from a person: press, release, double-click, release. The window
  // layer clears its pending click at the double-click, so the last release gives an up event but
  // no second click.
  mouseClick(window, position, button);
  QTest::mouseDClick(widget, qtButton(button), {}, point);
  QTest::mouseRelease(widget, qtButton(button), {}, point);
}

void mousePress(IWindow& window, const IPoint& position, int button) {
  QWidget* widget = widgetOf(window);
  const QPoint point = at(window, position);
  QTest::mousePress(widget, qtButton(button), {}, point);
  if (button == 2) requestContextMenu(widget, point);
}

void mouseRelease(IWindow& window, const IPoint& position, int button) {
  QTest::mouseRelease(widgetOf(window), qtButton(button), {}, at(window, position));
}

void mouseMove(IWindow& window, const IPoint& position) { QTest::mouseMove(widgetOf(window), at(window, position)); }

// Goes to the menu object itself; no mouse event is made and the menu need not be showing.
void chooseMenuItem(IMenu& menu, unsigned long itemId) { menu.choose(itemId); }

void chooseMenuItem(IFrameWindow& frame, unsigned long itemId) {
  if (!frame.menuBar()) throw IException("The frame has no menu bar.");
  frame.menuBar()->choose(itemId);
}

namespace {

struct QtKey {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// Translates a key code and its AF_ flags for QTest, and raises IException for a code it has no
// entry for.
QtKey qtKey(unsigned short virtualKey, unsigned short flags) {
  QtKey qt{Qt::Key_unknown, {}};
  switch (virtualKey) {
    case VK_SPACE: qt.key = Qt::Key_Space; break;
    // Enter and Newline are two keys: Qt tells the keypad's Enter from the main Return by key code
    // and by the keypad modifier.
    case VK_ENTER: qt.key = Qt::Key_Enter; qt.modifiers |= Qt::KeypadModifier; break;
    case VK_NEWLINE: qt.key = Qt::Key_Return; break;
    case VK_PAUSE: qt.key = Qt::Key_Pause; break;
    case VK_HOME: qt.key = Qt::Key_Home; break;
    case VK_END: qt.key = Qt::Key_End; break;
    case VK_INSERT: qt.key = Qt::Key_Insert; break;
    case VK_ESC: qt.key = Qt::Key_Escape; break;
    default:
      // A letter or a digit stands for its own key.
      if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        // Qt's codes for capital letters and digits equal their ASCII codes, so 'A' (65) is
        // Qt::Key_A as it stands. Lower-case letters are outside the accepted ranges.
        qt.key = static_cast<Qt::Key>(virtualKey);
        break;
      }
      throw IException("The test seam cannot press that key.");
  }
  if (flags & AF_CONTROL) qt.modifiers |= Qt::ControlModifier;
  if (flags & AF_SHIFT) qt.modifiers |= Qt::ShiftModifier;
  if (flags & AF_ALT) qt.modifiers |= Qt::AltModifier;
  return qt;
}

// Where the keyboard's keys go while a modal window is up: its focused control.
QWidget* modalKeyTarget() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) throw IException("No modal window is showing.");
  // The window is made active before its focus is asked for, since the key is meant for the
  // control that would have the keyboard.
  modal->activateWindow();
  QWidget* focused = modal->focusWidget();
  // With no focused control, or a hidden one, the modal window itself gets the key.
  return focused && focused->isVisible() ? focused : modal;
}

}  // namespace

void pressKey(IWindow& window, unsigned short virtualKey, unsigned short flags) {
  // Translated first, so an unsupported key raises its exception before activation or focus has
  // changed.
  const QtKey qt = qtKey(virtualKey, flags);
  QWidget* widget = keyTarget(widgetOf(window));
  widget->window()->activateWindow();
  widget->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(widget, qt.key, qt.modifiers);
}

void typeText(IWindow& window, const std::string& text) {
  QWidget* widget = keyTarget(widgetOf(window));
  widget->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(widget, ui::qtText(text));
}

void pressKeyInModal(unsigned short virtualKey, unsigned short flags) {
  // The key is checked before the modal window is looked for, so a bad key raises its own
  // exception even when no modal window is up.
  const QtKey qt = qtKey(virtualKey, flags);
  QTest::keyClick(modalKeyTarget(), qt.key, qt.modifiers);
}

void typeTextInModal(const std::string& text) { QTest::keyClicks(modalKeyTarget(), ui::qtText(text)); }

void postStep(std::function<void()> step) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) throw IException("A step needs the application object.");
  // The queued call owns the step, so the caller's copy may go out of scope. Being queued, it
  // never runs inside postStep, even when called on the window thread.
  QMetaObject::invokeMethod(application, [step = std::move(step)] { runStep(step); }, Qt::QueuedConnection);
}

void selectListRow(IWindow& list, int row, unsigned short flags) {
  QWidget* widget = widgetOf(list);
  auto* view = qobject_cast<QAbstractItemView*>(widget);
  // The window's widget may be the view or merely contain it; in the second case a view found
  // among its descendants is used.
  if (!view) view = widget->findChild<QAbstractItemView*>();
  if (!view || !view->model() || row < 0 || row >= view->model()->rowCount())
    throw IException("The window has no such row.");
  const QModelIndex index = view->model()->index(row, 0);
  // Scrolling comes before visualRect is read, because that rectangle depends on the scroll
  // position and a row out of sight could not be clicked.
  view->scrollTo(index);
  Qt::KeyboardModifiers modifiers;
  if (flags & AF_CONTROL) modifiers |= Qt::ControlModifier;
  if (flags & AF_SHIFT) modifiers |= Qt::ShiftModifier;
  // The click goes to the viewport, the widget in which an item view receives its mouse events and
  // to which visualRect's coordinates refer.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

// Sends a close event that the frame may refuse, so the frame can still be open afterwards.
void closeFrame(IFrameWindow& frame) { widgetOf(frame)->close(); }

void closePopUpMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// Menus are looked through in order of their handles, and the first that is showing is returned.
IPopUpMenu* shownPopUpMenu() {
  for (IWindow* window : ui::allWindows())
    if (auto* menu = dynamic_cast<IPopUpMenu*>(window); menu && menu->isShowing()) return menu;
  return nullptr;
}

IColor pixelAt(IWindow& window, const IPoint& position) {
  QWidget* widget = widgetOf(window);
  const QImage picture = widget->grab().toImage();
  const QPoint point = at(window, position);
  // A point outside the picture gives a default-constructed colour and no exception.
  if (!picture.rect().contains(point)) return {};
  return ui::iColor(picture.pixelColor(point));
}

bool savePicture(IWindow& window, const std::string& pngPath) {
  QWidget* widget = widgetOf(window);
  // Applies the style's final settings first, as a widget that has never been shown may not have
  // them yet.
  widget->ensurePolished();
  // The result is false when the picture cannot be written, for example to a folder that does not
  // exist.
  return widget->grab().save(ui::qtText(pngPath), "PNG");
}

// Qt hands a wheel event that the window system did not send to its target
// only, so the seam passes what a widget leaves on to its parents itself.
void turnWheel(IWindow& window, const IPoint& position, int notches) {
  QWidget* widget = widgetOf(window);
  const QPoint point = at(window, position);
  // childAt gives the innermost visible child at the point, or null where only the window's own
  // surface lies; the window's widget then starts the walk.
  QWidget* target = widget->childAt(point);
  if (!target) target = widget;
  const QPointF global(widget->mapToGlobal(point));
  for (QWidget* under = target; under; under = under->parentWidget()) {
    // The global point stays fixed while the local one is worked out anew for each parent. Qt
    // counts 120 units to a wheel step, so -2 notches give -240.
    QWheelEvent event(under->mapFromGlobal(global), global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Cleared before sending, so that only a receiver that accepts the event ends the walk.
    event.ignore();
    QApplication::sendEvent(under, &event);
    // The walk also ends at a top-level window or at a widget that keeps mouse events from its
    // parents.
    if (event.isAccepted() || under->isWindow() || under->testAttribute(Qt::WA_NoMousePropagation)) break;
  }
}

}  // namespace uitest
