/*
 * Ties windows, parents, owners and handlers together by raw pointers held at both ends, so
 * whichever side is destroyed first clears itself from the other. An event goes through the
 * handlers, latest attached first, until one returns true; otherwise the default procedure gets
 * it. A handler may detach others or destroy the window meanwhile.
 */
#include "platform/base/IWindow.h"

#include "platform/base/IHandler.h"
#include "platform/base/MessageQueue.h"
#include "platform/base/PointerList.h"

#include <algorithm>

using ui::contains;
using ui::eraseValue;

HWND IEvent::handle() const { return window_ ? window_->handle() : 0; }

const INotificationId IWindow::commandId = "IWindow::command";

IWindow::IWindow(unsigned long id)
    : handle_(msgqueue::registerWindow(this)), id_(id), alive_(std::make_shared<const bool>(true)) {}

IWindow::~IWindow() {
  msgqueue::unregisterWindow(handle_);
  if (parent_) {
    // The parent is told while this window is still in its list.
    parent_->childRemoved(this);
    eraseValue(parent_->children_, static_cast<IWindow*>(this));
  }
  if (owner_) eraseValue(owner_->owned_, static_cast<IWindow*>(this));
  // The layer first takes the children's widgets out of ours, so they outlive it.
  peer_.reset();
  for (IWindow* child : children_) child->parent_ = nullptr;
  for (IWindow* window : owned_) window->owner_ = nullptr;
  for (IHandler* handler : handlers_) eraseValue(handler->windows_, static_cast<IWindow*>(this));
}

bool IWindow::postEvent(unsigned long eventId, std::uintptr_t parameter1, std::uintptr_t parameter2) const {
  return WinPostMsg(handle_, eventId, parameter1, parameter2);
}

bool IWindow::dispatchEvent(IEvent& event) {
  // alive_ ends with the window, so an expired alive means a handler destroyed it. No member may
  // be touched then, and the event counts as handled.
  std::weak_ptr<const bool> alive = alive_;
  // A copy, because handlers may attach or detach while it is walked; one attached meanwhile is
  // not called for this event.
  const std::vector<IHandler*> latestFirst(handlers_.rbegin(), handlers_.rend());
  for (IHandler* handler : latestFirst) {
    if (alive.expired()) return true;
    if (!contains(handlers_, handler)) continue;  // detached by an earlier handler
    if (handler->dispatchHandlerEvent(event)) return true;
  }
  if (alive.expired()) return true;
  return defaultProcedure(event);
}

IWindow* IWindow::windowWithHandle(HWND handle) { return msgqueue::windowOnThisThread(handle); }

// Searches depth first from this window: where ids repeat, the first match in child order wins.
IWindow* IWindow::windowWithId(unsigned long id) {
  if (id_ == id) return this;
  for (IWindow* child : children_)
    if (IWindow* found = child->windowWithId(id)) return found;
  return nullptr;
}

IHandler::~IHandler() {
  for (IWindow* window : windows_) eraseValue(window->handlers_, this);
}

IHandler& IHandler::handleEventsFor(IWindow* window) {
  if (window && !contains(window->handlers_, this)) {
    window->handlers_.push_back(this);
    windows_.push_back(window);
  }
  return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IWindow* window) {
  if (!window) return *this;
  eraseValue(window->handlers_, this);
  eraseValue(windows_, window);
  return *this;
}

bool ICommandHandler::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != WM_COMMAND && event.eventId() != WM_SYSCOMMAND) return false;
  ICommandEvent commandEvent(event);
  bool handled = event.eventId() == WM_COMMAND ? command(commandEvent) : systemCommand(commandEvent);
  // Carries the result back to the caller's event, even when the command was not handled.
  event.setResult(commandEvent.result());
  return handled;
}
