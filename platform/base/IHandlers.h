#pragma once

#include "platform/base/IGeometry.h"
#include "platform/base/IHandler.h"
#include "platform/base/IWindow.h"

// The handlers of visible windows and the events they see. The window layer
// turns the window system's input into these events and dispatches them
// through the window's handlers on the window thread, at once (never queued).
// Positions are in the receiving window, from its lower-left corner.

inline constexpr unsigned long WM_SIZE = 0x0007;            // mp1 old size, mp2 new size
inline constexpr unsigned long WM_ACTIVATE = 0x000D;        // mp1 1 activated, 0 deactivated
inline constexpr unsigned long WM_PAINT = 0x0023;           // mp1 the IPaintRequest
inline constexpr unsigned long WM_CONTROLPOINTER = 0x0038;  // mp1 position; result: pointer + 1
inline constexpr unsigned long WM_MOUSEMOVE = 0x0070;       // mp1 position, mp2 window under the pointer
inline constexpr unsigned long WM_MOUSEBUTTON = 0x0071;     // mp1 position, mp2 button | action << 16
inline constexpr unsigned long WM_CONTEXTMENU = 0x0093;     // mp1 position

// A position as one parameter word: x in the low, y in the high 16 bits, signed.
inline std::uintptr_t packPoint(long x, long y) {
  return static_cast<std::uint16_t>(x) | (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(y)) << 16);
}
inline IPoint unpackPoint(IEventParameter parameter) {
  return {static_cast<short>(parameter.number1()), static_cast<short>(parameter.number2())};
}

class IMouseEvent : public IEvent {
 public:
  explicit IMouseEvent(const IEvent& event) : IEvent(event) {}
  IPoint mousePosition() const { return unpackPoint(parameter1()); }
  // The window under the pointer when it moved (another window, or none,
  // while this one has captured the pointer); this window for other events.
  HWND windowUnderPointer() const {
    return eventId() == WM_MOUSEMOVE ? parameter2().asUnsignedLong() : handle();
  }
};

class IMouseClickEvent : public IMouseEvent {
 public:
  enum MouseButton { button1 = 1, button2 = 2, button3 = 3 };
  enum MouseAction { click, doubleClick, down, up };
  explicit IMouseClickEvent(const IEvent& event) : IMouseEvent(event) {}
  MouseButton mouseButton() const { return static_cast<MouseButton>(parameter2().number1()); }
  MouseAction mouseAction() const { return static_cast<MouseAction>(parameter2().number2()); }
};

// Asks which pointer to show over the window.
class IMousePointerEvent : public IMouseEvent {
 public:
  explicit IMousePointerEvent(const IEvent& event) : IMouseEvent(event) {}
  IMousePointerEvent& setMousePointer(const ISystemPointerHandle& pointer) {
    setResult(static_cast<std::uintptr_t>(pointer.identifier()) + 1);
    return *this;
  }
};

// A request for a pop-up menu, by the pointer's second button or the keyboard.
class IMenuEvent : public IEvent {
 public:
  explicit IMenuEvent(const IEvent& event) : IEvent(event) {}
  IPoint mousePosition() const { return unpackPoint(parameter1()); }
};

class IResizeEvent : public IEvent {
 public:
  explicit IResizeEvent(const IEvent& event) : IEvent(event) {}
  ISize oldSize() const {
    IPoint p = unpackPoint(parameter1());
    return {p.x(), p.y()};
  }
  ISize newSize() const {
    IPoint p = unpackPoint(parameter2());
    return {p.x(), p.y()};
  }
};

class IFrameEvent : public IEvent {
 public:
  explicit IFrameEvent(const IEvent& event) : IEvent(event) {}
};

// What a paint event refers to; made by the window layer for one paint.
class IPaintRequest {
 public:
  virtual ~IPaintRequest() = default;
  virtual IRectangle area() const = 0;
  virtual HPS presSpace() = 0;
};

// Valid only while it is dispatched: its presentation space draws into the
// window and ends with the paint.
class IPaintEvent : public IEvent {
 public:
  explicit IPaintEvent(const IEvent& event) : IEvent(event) {}
  // The part of the window to repaint.
  IRectangle rect() const { return request().area(); }
  HPS presSpaceHandle() const { return request().presSpace(); }
  IPaintEvent& clearBackground(const IColor& color) { return clearBackground(rect(), color); }
  IPaintEvent& clearBackground(const IRectangle& area, const IColor& color);

 private:
  IPaintRequest& request() const { return *static_cast<IPaintRequest*>(parameter1().asPointer()); }
};

class IMenuHandler : public IHandler {
 public:
  bool dispatchHandlerEvent(IEvent& event) override;

 protected:
  virtual bool makePopUpMenu(IMenuEvent&) { return false; }
};

// Button events come in the platform's order: down, up, then click (a click
// is an up without a move away since its down); a double click comes as
// down, up, click, double click, up.
class IMouseHandler : public IHandler {
 public:
  bool dispatchHandlerEvent(IEvent& event) override;

 protected:
  virtual bool mouseClicked(IMouseClickEvent&) { return false; }
  virtual bool mouseMoved(IMouseEvent&) { return false; }
  virtual bool mousePointerChange(IMousePointerEvent&) { return false; }
};

// A handled paint event ends the window's own painting.
class IPaintHandler : public IHandler {
 public:
  bool dispatchHandlerEvent(IEvent& event) override;

 protected:
  virtual bool paintWindow(IPaintEvent&) { return false; }
};

// After the window has its new size.
class IResizeHandler : public IHandler {
 public:
  bool dispatchHandlerEvent(IEvent& event) override;

 protected:
  virtual bool windowResize(IResizeEvent&) { return false; }
};

// Frame events: activated when the frame becomes the active window.
class IFrameHandler : public IHandler {
 public:
  bool dispatchHandlerEvent(IEvent& event) override;

 protected:
  virtual bool activated(IFrameEvent&) { return false; }
  virtual bool deactivated(IFrameEvent&) { return false; }
};
