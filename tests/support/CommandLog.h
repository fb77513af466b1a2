#pragma once

#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/IObserver.h"
#include "platform/base/IWindow.h"

#include <cstdint>
#include <map>
#include <vector>

namespace testsupport {

// The posted commands that reach an object window, counted by id; window
// thread (the thread whose queue is pumped).
class CommandLog : public ICommandHandler {
 public:
  CommandLog() { handleEventsFor(&window); }
  ~CommandLog() override { stopHandlingEventsFor(&window); }
  int count(unsigned long id) const {
    auto it = counts_.find(id);
    return it == counts_.end() ? 0 : it->second;
  }
  // The second parameter of the latest post of that id (0 before any).
  std::uintptr_t lastParameter2(unsigned long id) const {
    auto it = lastParameter2_.find(id);
    return it == lastParameter2_.end() ? 0 : it->second;
  }
  IObjectWindow window;

 protected:
  bool command(ICommandEvent& event) override {
    counts_[event.commandId()]++;
    lastParameter2_[event.commandId()] = event.parameter2().asUnsignedLong();
    return true;
  }

 private:
  std::map<unsigned long, int> counts_;
  std::map<unsigned long, std::uintptr_t> lastParameter2_;
};

// The command notifications of a frame (its menu items and accelerator
// keys), in order, as the program's command connection sees them.
class CommandObserver : public IObserver {
 public:
  std::vector<unsigned long> commands;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.notificationId() == IWindow::commandId) commands.push_back(event.eventData().asUnsignedLong() & 0xFFFF);
    return *this;
  }
};

}  // namespace testsupport
