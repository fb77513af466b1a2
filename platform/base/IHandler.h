#pragma once

#include "platform/base/IEvent.h"

#include <vector>

class IWindow;

// Sees the events of the windows it handles, on their thread. Handlers and
// their windows live on one thread; destroying either ends the link.
class IHandler {
 public:
  IHandler(const IHandler&) = delete;
  IHandler& operator=(const IHandler&) = delete;
  virtual ~IHandler();

  IHandler& handleEventsFor(IWindow* window);
  IHandler& stopHandlingEventsFor(IWindow* window);

  // True when the event is handled; it then goes to no other handler.
  virtual bool dispatchHandlerEvent(IEvent& event) = 0;

 protected:
  IHandler() = default;

 private:
  friend class IWindow;
  std::vector<IWindow*> windows_;
};

// Turns WM_COMMAND into command and WM_SYSCOMMAND into systemCommand.
class ICommandHandler : public IHandler {
 public:
  bool dispatchHandlerEvent(IEvent& event) override;

 protected:
  virtual bool command(ICommandEvent&) { return false; }
  virtual bool systemCommand(ICommandEvent&) { return false; }
};
