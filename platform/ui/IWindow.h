#pragma once

#include "platform/ui/IEvent.h"
#include "platform/ui/INotifier.h"
#include "platform/ui/WindowHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

class IHandler;
class QWidget;

// The base of every window. A window belongs to the thread that made it: its
// posted messages arrive there, and it must be used and destroyed there. It
// is also a notifier (its notifications are off until enabled).
class IWindow : public INotifier {
 public:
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

  // The widget that shows this window; none for invisible windows. For the
  // window layer (owners of dialogs, parents of controls).
  QWidget* widget() const { return widget_; }

  // The window of a handle on the calling thread, none when unknown.
  static IWindow* windowWithHandle(HWND handle);

 protected:
  explicit IWindow(unsigned long id = 0);
  void setWidget(QWidget* widget) { widget_ = widget; }
  virtual bool defaultProcedure(IEvent&) { return false; }

 private:
  friend class IHandler;
  HWND handle_;
  unsigned long id_;
  QWidget* widget_ = nullptr;
  std::vector<IHandler*> handlers_;       // in attach order
  std::shared_ptr<const bool> alive_;     // lets a dispatch notice that a handler destroyed the window
};
