#include "DemoFrame.h"
#include "../TestTables.h"

#include "platform/ui/IApplication.h"

// Shows the demonstration frame until it is closed; runs as a normal window
// under X11 or Wayland, or headless with QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv) {
  IApplication::current().setArgs(argc, argv);
  registerTestTables();
  DemoFrame frame;
  frame.setExitOnClose();
  frame.show();
  frame.setFocus();
  IApplication::current().run();
  return 0;
}
