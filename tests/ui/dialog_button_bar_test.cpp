/*
 * Checks that clicks in a DialogButtonBar reach the apply, cancel and help operations of a
 * CommandInterface, and what happens when such an operation throws. ProbeDialog is both the frame
 * and the target: a click on a button of its bar is observed by the connection, which calls the
 * operation on the dialog, where apply and cancel are written down in a list. One test uses a
 * separate connection and calls it directly, without the event queue. The last test covers the
 * layout when the frame is widened.
 */
#include "tests/platform/os/debug_log_text.h"
#include "tests/ui/ProgramApplication.h"
#include "ui/dialogs/ButtonBarConnection.h"
#include "ui/dialogs/CommandInterface.h"
#include "ui/dialogs/DialogButtonBar.h"

#include "platform/base/IException.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ids::window::kApplyButton;
using ids::window::kCancelButton;
using ids::window::kHelpButton;
constexpr unsigned long probeFrameId = 15300;  // the test's own dialog frame

// A dialog as the program's dialogs are made: a frame with a button bar,
// bound to its own CommandInterface part.
class ProbeDialog : public IFrameWindow, public CommandInterface {
 public:
  std::vector<std::string> calls;
  bool applyFails = false;

  // The frame base is constructed before the bar, which takes the dialog as its window argument.
  // Source and target are set before the connection starts to handle events, so that no click
  // finds it without a target.
  ProbeDialog()
      : IFrameWindow(probeFrameId, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(100, 100), ISize(320, 40))),
        bar(ids::window::kButtonBar, this, this) {
    setClient(&bar);
    connection->source = &bar;
    connection->target = this;
    connection->enableNotification();
    connection->handleNotificationsFor(bar);
  }
  // Runs before the bar member is destroyed, so the connection and the frame let go of the bar
  // while it still exists.
  ~ProbeDialog() override {
    connection->stopHandlingNotificationsFor(bar);
    setClient(nullptr);
  }

  void apply() override {
    // Noted before the throw, so a failing apply counts as a call too.
    calls.push_back("apply");
    if (applyFails) throw IException("apply failed");
  }
  void cancel() override { calls.push_back("cancel"); }

  DialogButtonBar bar;
};

class DialogButtonBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureProgramApplication();
    probe = std::make_unique<ProbeDialog>();
    probe->show();
    uitest::pumpUntilIdle();
  }
  // Unchecked lookup and cast: the id must be that of a push button in the bar.
  IPushButton& button(unsigned long id) { return *static_cast<IPushButton*>(probe->bar.windowWithId(id)); }

  std::unique_ptr<ProbeDialog> probe;
};

TEST_F(DialogButtonBarTest, EachClickCallsItsOperationOnce) {
  EXPECT_EQ(button(kApplyButton).text(), "~Apply");
  EXPECT_EQ(button(kCancelButton).text(), "~Cancel");
  EXPECT_EQ(button(kHelpButton).text(), "~Help");
  uitest::click(button(kApplyButton));
  uitest::click(button(kCancelButton));
  uitest::click(button(kHelpButton));  // the default help does nothing
  uitest::click(button(kApplyButton));
  uitest::pumpUntilIdle();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"apply", "cancel", "apply"}));
  EXPECT_TRUE(probe->isVisible());
}

TEST_F(DialogButtonBarTest, AClassLibraryExceptionLeavesTheDialogUsable) {
  probe->applyFails = true;
  uitest::click(button(kApplyButton));
  uitest::pumpUntilIdle();
  EXPECT_TRUE(probe->isVisible());
  // Dropped, but not without a word.
  EXPECT_NE(debugLogText().find("  dialog button: dropped \"apply failed\"\n"), std::string::npos) << debugLogText();
  probe->applyFails = false;
  uitest::click(button(kApplyButton));
  uitest::click(button(kCancelButton));
  // The first "apply" is the one that threw. The two after it show that later clicks still arrive.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"apply", "apply", "cancel"}));
}

TEST_F(DialogButtonBarTest, OtherExceptionsAndOtherEventsPassOrAreIgnored) {
  struct Failing : CommandInterface {
    void apply() override { throw std::runtime_error("not the class library's"); }
  } failing;
  // Dispatching by hand lets the exception come straight back to the EXPECT_THROW.
  ButtonBarConnection connection;
  connection.target = &failing;
  EXPECT_THROW(connection.dispatchNotificationEvent(INotificationEvent(IButton::buttonClickId, button(kApplyButton))),
               std::runtime_error);
  // Another event of the button, or a click of another window, calls nothing.
  EXPECT_NO_THROW(connection.dispatchNotificationEvent(INotificationEvent(IWindow::commandId, button(kApplyButton))));
  // Since apply() of this target throws, the absence of an exception shows that it was not called.
  EXPECT_NO_THROW(connection.dispatchNotificationEvent(INotificationEvent(IButton::buttonClickId, *probe)));
}

TEST_F(DialogButtonBarTest, WideningTheBarWidensOnlyTheGaps) {
  auto widths = [&] {
    return std::vector<long>{button(kApplyButton).size().width(), button(kCancelButton).size().width(),
                             button(kHelpButton).size().width()};
  };
  const std::vector<long> narrow = widths();
  // The space between two neighbours, taken before the resize so that it can be compared with the
  // wider one.
  const long gap = button(kCancelButton).position().x() - button(kApplyButton).rect().right();
  probe->sizeTo(ISize(600, 40));
  uitest::pumpUntilIdle();
  EXPECT_EQ(widths(), narrow);
  EXPECT_GT(button(kCancelButton).position().x() - button(kApplyButton).rect().right(), gap);
  // The last button still ends at the bar's right edge, so the added width lies between the
  // buttons and not behind them.
  EXPECT_EQ(button(kHelpButton).rect().right(), probe->bar.size().width());
  for (unsigned long id : {kApplyButton, kCancelButton, kHelpButton}) {
    EXPECT_GE(button(id).size().width(), 65);
    EXPECT_GE(button(id).size().height(), 27);
  }
}

}  // namespace
