#pragma once

#include "platform/base/IWindow.h"

// An invisible window that only receives posted messages. It needs no
// display: its messages are delivered by the message loop of the thread that
// made it (IApplication::run on the window thread, or a test's pump).
class IObjectWindow : public IWindow {
 public:
  IObjectWindow() = default;
};
