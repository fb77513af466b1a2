#include "platform/ui/IApplication.h"
#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/WindowHandle.h"
#include "platform/ui/IControls.h"
#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

#include <string>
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

// While the window thread makes Qt events of its own (a label's new text at
// each message), a worker posts messages, marks a window for repainting and
// sets the desktop's pointer. Everything arrives in order, and under the
// thread sanitizer without a race: the worker's wake never goes through Qt.
TEST(ApplicationTest, WorkersWakeTheWindowThreadWhileItMakesQtEventsOfItsOwn) {
  static char name[] = "platform_ui_application_test";
  static char* argv[] = {name, nullptr};
  IApplication::current().setArgs(1, argv);
  IStaticText label(1, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(120, 30)));
  label.show();

  constexpr std::uintptr_t kPosts = 20000;
  struct Workspace : IObjectWindow, ICommandHandler {
    explicit Workspace(IStaticText& text) : label(text) { handleEventsFor(this); }
    IStaticText& label;
    std::vector<std::uintptr_t> times;
    bool command(ICommandEvent& event) override {
      times.push_back(event.parameter2().asUnsignedLong());
      label.setText(std::to_string(times.back()));
      if (times.size() == kPosts) IApplication::current().exit();
      return true;
    }
  } workspace(label);
  std::thread audio([&] {
    for (std::uintptr_t i = 0; i < kPosts; ++i) {
      WinPostCommand(workspace.handle(), 15804, i);
      label.invalidate();
      IWindow::desktopWindow()->setMousePointer(i % 2 ? ISystemPointerHandle::arrow : ISystemPointerHandle::wait);
    }
  });
  IApplication::current().run();
  audio.join();
  IWindow::desktopWindow()->setMousePointer(ISystemPointerHandle::arrow);
  ASSERT_EQ(workspace.times.size(), kPosts);
  for (std::size_t i = 0; i < workspace.times.size(); ++i) EXPECT_EQ(workspace.times[i], i);
  EXPECT_EQ(label.text(), std::to_string(kPosts - 1));
}

// A command the window thread posts, then a step it posts: the step runs
// after the command, also when a worker's message waits in front of the
// command and the worker's wake has not come yet.
TEST(ApplicationTest, AWindowThreadPostKeepsItsPlaceBehindAWorkersPendingMessage) {
  static char name[] = "platform_ui_application_test";
  static char* argv[] = {name, nullptr};
  IApplication::current().setArgs(1, argv);
  struct Workspace : IObjectWindow, ICommandHandler {
    Workspace() { handleEventsFor(this); }
    std::vector<std::string> seen;
    bool command(ICommandEvent& event) override {
      seen.push_back("command " + std::to_string(event.parameter2().asUnsignedLong()));
      return true;
    }
  } workspace;
  for (int round = 0; round < 3; ++round) {
    workspace.seen.clear();
    std::thread worker([&] { WinPostCommand(workspace.handle(), 15804, 1); });
    worker.join();
    WinPostCommand(workspace.handle(), 15804, 2);
    uitest::postStep([&] { workspace.seen.push_back("step"); });
    uitest::pumpUntilIdle();
    EXPECT_EQ(workspace.seen, (std::vector<std::string>{"command 1", "command 2", "step"})) << "round " << round;
  }
}

}  // namespace
