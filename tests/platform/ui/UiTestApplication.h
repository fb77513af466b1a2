#pragma once

#include "platform/ui/IApplication.h"

// The application object for tests of visible windows (Qt's offscreen
// platform, set by the test runner's environment).
inline void ensureApplication() {
  static char name[] = "orvella_ui_test";
  static char* argv[] = {name, nullptr};
  IApplication::current().setArgs(1, argv);
}
