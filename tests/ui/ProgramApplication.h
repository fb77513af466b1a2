#pragma once

#include "resources/Resources.h"
#include "tests/platform/ui/UiTestApplication.h"

// The application object with the program's own menus, accelerator tables
// and bitmaps registered with the window layer, as the program does at start.
inline void ensureProgramApplication() {
  ensureApplication();
  resources::registerWithLayer();
}
