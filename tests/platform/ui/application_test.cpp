#include "platform/ui/IApplication.h"
#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/WindowHandle.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The program's own path: the window thread in Qt's loop, the engine's
// threads posting to its object windows.
TEST(ApplicationTest, RunDeliversPostsFromOtherThreadsInOrderUntilExit) {
  static char name[] = "platform_ui_application_test";
  static char* argv[] = {name, nullptr};
  IApplication::current().setArgs(1, argv);
  ASSERT_TRUE(IApplication::current().isReady());

  struct Workspace : IObjectWindow, ICommandHandler {
    Workspace() { handleEventsFor(this); }
    std::vector<std::uintptr_t> times;
    bool command(ICommandEvent& event) override {
      times.push_back(event.parameter2().asUnsignedLong());
      if (times.size() == 400) IApplication::current().exit();
      return true;
    }
  } workspace;
  // Posted before the loop runs: delivered once it does.
  WinPostCommand(workspace.handle(), 15804, 0);
  std::thread audio([&] {
    for (std::uintptr_t i = 1; i < 400; ++i) WinPostCommand(workspace.handle(), 15804, i);
  });
  IApplication::current().run();
  audio.join();
  ASSERT_EQ(workspace.times.size(), 400u);
  for (std::size_t i = 0; i < workspace.times.size(); ++i) EXPECT_EQ(workspace.times[i], i);
}

}  // namespace
