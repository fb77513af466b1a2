#pragma once

#include "platform/base/IEvent.h"
#include "platform/base/IGeometry.h"
#include "platform/base/INotifier.h"
#include "platform/base/WindowHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IHandler;
struct IPresSpace;
using HPS = IPresSpace*;

// The window layer's side of a visible window (its widget, its inner area for
// children); made and owned by the layer, destroyed with the window. Only the
// layer knows what it holds, so no header here names the window system.
class IWindowPeer {
 public:
  virtual ~IWindowPeer() = default;
};

// A pointer shape of the system.
class ISystemPointerHandle {
 public:
  enum Identifier { arrow, wait };
  ISystemPointerHandle(Identifier identifier = arrow) : identifier_(identifier) {}
  Identifier identifier() const { return identifier_; }

 private:
  Identifier identifier_;
};

// The base of every window. A window belongs to the thread that made it: its
// posted messages arrive there, and it must be used and destroyed there (the
// desktop's mouse pointer excepted). It is also a notifier (its notifications
// are off until enabled).
//
// Visible windows (every class but IObjectWindow) need the application object
// and are made on the window thread. Coordinates are pixels from the lower-left
// corner of the parent (of the desktop for frames), y growing upwards.
// A window does not own its children: whoever made a window destroys it; a
// parent destroyed first leaves its children hidden and parentless.
class IWindow : public INotifier {
 public:
  // Raised by a frame for a command that none of its handlers took (menu
  // items, accelerator keys); the event data is the command's first parameter,
  // so its low 16 bits are the command id.
  static const INotificationId commandId;

  // Styles every window class understands.
  static constexpr IStyle visible{1u << 0};
  static constexpr IStyle disabled{1u << 1};

  IWindow(const IWindow&) = delete;
  IWindow& operator=(const IWindow&) = delete;
  ~IWindow() override;  // the handle becomes unknown; queued messages are dropped

  HWND handle() const { return handle_; }
  unsigned long id() const { return id_; }

  // WinPostMsg to this window; any thread.
  bool postEvent(unsigned long eventId, std::uintptr_t parameter1 = 0, std::uintptr_t parameter2 = 0) const;

  // Runs an event through the handlers now, on the owning thread: the handler
  // attached last sees it first, and the first that handles it ends the walk.
  // A window that no handler handles gets defaultProcedure. True when handled.
  bool dispatchEvent(IEvent& event);

  // Parent (where the window is shown) and owner (who hears from it); none for
  // the desktop's children and unowned windows.
  IWindow* parent() const { return parent_; }
  IWindow* owner() const { return owner_; }
  const std::vector<IWindow*>& children() const { return children_; }
  // This window or the first descendant, depth first, with the id; none when absent.
  IWindow* windowWithId(unsigned long id);

  IWindow& show(bool show = true);
  IWindow& hide() { return show(false); }
  bool isVisible() const;  // shown itself and all its parents
  // A disabled window and all its children take no input.
  IWindow& enable(bool enable = true);
  IWindow& disable() { return enable(false); }
  bool isEnabled() const;
  IWindow& setFocus();
  bool hasFocus() const;

  // Children without a font of their own show their parent's.
  IWindow& setFont(const IFont& font);
  IFont font() const;
  IWindow& setForegroundColor(const IColor& color);
  IColor foregroundColor() const;
  IWindow& setBackgroundColor(const IColor& color);
  IColor backgroundColor() const;
  // The smallest size canvases give the window; without one set, the size
  // the window needs for its content.
  IWindow& setMinimumSize(const ISize& size);
  ISize minimumSize() const;
  // The text shown while the pointer rests on the window; empty: none.
  IWindow& setToolTip(const std::string& text);
  std::string toolTip() const;

  ISize size() const;
  IPoint position() const;  // lower-left corner in the parent
  IRectangle rect() const { return IRectangle(position(), size()); }
  IWindow& moveTo(const IPoint& position);
  IWindow& sizeTo(const ISize& size);
  IWindow& moveSizeTo(const IRectangle& rectangle);

  // Marks the window (or a part of it) for repainting later; never paints now.
  IWindow& invalidate();
  IWindow& invalidate(const IRectangle& area);

  // A presentation space with the window's drawing attributes (font, colours)
  // for a graphic context to take them over; drawing into it shows nothing
  // (windows paint in their paint handlers). Release it with releasePresSpace.
  HPS presSpace() const;
  void releasePresSpace(HPS presSpace) const;

  // Mouse input goes to this window, wherever the pointer is, until released.
  IWindow& capturePointer(bool capture = true);
  IWindow& releasePointer() { return capturePointer(false); }
  bool hasPointerCaptured() const;
  // The pointer shape over this window; for the desktop, over every window
  // of the program (the arrow restores each window's own). The desktop's may
  // be set from any thread.
  IWindow& setMousePointer(const ISystemPointerHandle& pointer);

  // The desktop: the parent of frame windows; its size is the screen's.
  static IWindow* desktopWindow();

  // The window of a handle on the calling thread, none when unknown.
  static IWindow* windowWithHandle(HWND handle);

 protected:
  explicit IWindow(unsigned long id = 0);
  IWindowPeer* peer() const { return peer_.get(); }
  virtual bool defaultProcedure(IEvent&) { return false; }
  // A child was made in this window, or is being destroyed (its own parts
  // are gone; only its handle, id and peer are left).
  virtual void childAdded(IWindow*) {}
  virtual void childRemoved(IWindow*) {}

 private:
  friend class IHandler;
  friend class WindowBridge;
  HWND handle_;
  unsigned long id_;
  IWindow* parent_ = nullptr;
  IWindow* owner_ = nullptr;
  std::vector<IWindow*> children_;
  std::vector<IWindow*> owned_;
  std::unique_ptr<IWindowPeer> peer_;
  std::vector<IHandler*> handlers_;       // in attach order
  std::shared_ptr<const bool> alive_;     // lets a dispatch notice that a handler destroyed the window
};
