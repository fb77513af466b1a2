/*
 * Routes a window event to the virtual method for its kind. Each dispatcher returns false for
 * event ids it does not serve; otherwise it wraps the event in its typed class and calls the hook,
 * whose return value says whether the event was handled.
 */
#include "platform/base/IHandlers.h"

namespace {

template <typename Event, typename Call>
bool handleAs(IEvent& event, Call call) {
  Event typed(event);
  const bool handled = call(typed);
  // The typed event is a copy, so a result the hook sets, such as the pointer to show, reaches the
  // caller only through this step, even when the hook returns false.
  event.setResult(typed.result());
  return handled;
}

}  // namespace

bool IMenuHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != WM_CONTEXTMENU) return false;
  return handleAs<IMenuEvent>(event, [this](IMenuEvent& e) { return makePopUpMenu(e); });
}

bool IMouseHandler::dispatchHandlerEvent(IEvent& event) {
  switch (event.eventId()) {
    case WM_MOUSEBUTTON:
      return handleAs<IMouseClickEvent>(event, [this](IMouseClickEvent& e) { return mouseClicked(e); });
    case WM_MOUSEMOVE:
      return handleAs<IMouseEvent>(event, [this](IMouseEvent& e) { return mouseMoved(e); });
    case WM_CONTROLPOINTER:
      return handleAs<IMousePointerEvent>(event, [this](IMousePointerEvent& e) { return mousePointerChange(e); });
    default:
      return false;
  }
}

bool IPaintHandler::dispatchHandlerEvent(IEvent& event) {
  // IPaintEvent dereferences the first parameter, so a null one is turned away before the hook
  // runs.
  if (event.eventId() != WM_PAINT || !event.parameter1().asPointer()) return false;
  return handleAs<IPaintEvent>(event, [this](IPaintEvent& e) { return paintWindow(e); });
}

bool IResizeHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != WM_SIZE) return false;
  return handleAs<IResizeEvent>(event, [this](IResizeEvent& e) { return windowResize(e); });
}

bool IFrameHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != WM_ACTIVATE) return false;
  return handleAs<IFrameEvent>(event, [this, &event](IFrameEvent& e) {
    return event.parameter1().asUnsignedLong() ? activated(e) : deactivated(e);
  });
}
