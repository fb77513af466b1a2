#include "tests/ui/ProgramApplication.h"
#include "ui/ButtonBarConnection.h"
#include "ui/CommandInterface.h"
#include "ui/DialogButtonBar.h"

#include "platform/base/IException.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr unsigned long barId = 15850;
constexpr unsigned long applyId = 15851;
constexpr unsigned long cancelId = 15852;
constexpr unsigned long helpId = 15853;

// A dialog as the program's dialogs are made: a frame with a button bar,
// bound to its own CommandInterface part.
class ProbeDialog : public IFrameWindow, public CommandInterface {
 public:
  std::vector<std::string> calls;
  bool applyFails = false;

  ProbeDialog()
      : IFrameWindow(15300, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(100, 100), ISize(320, 40))),
        bar(barId, this, this) {
    setClient(&bar);
    connection->source = &bar;
    connection->target = this;
    connection->enableNotification();
    connection->handleNotificationsFor(bar);
  }
  ~ProbeDialog() override {
    connection->stopHandlingNotificationsFor(bar);
    setClient(nullptr);
  }

  void apply() override {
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
  IPushButton& button(unsigned long id) { return *static_cast<IPushButton*>(probe->bar.windowWithId(id)); }

  std::unique_ptr<ProbeDialog> probe;
};

TEST_F(DialogButtonBarTest, EachClickCallsItsOperationOnce) {
  EXPECT_EQ(button(applyId).text(), "~Apply");
  EXPECT_EQ(button(cancelId).text(), "~Cancel");
  EXPECT_EQ(button(helpId).text(), "~Help");
  uitest::click(button(applyId));
  uitest::click(button(cancelId));
  uitest::click(button(helpId));  // the default help does nothing
  uitest::click(button(applyId));
  uitest::pumpUntilIdle();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"apply", "cancel", "apply"}));
  EXPECT_TRUE(probe->isVisible());
}

TEST_F(DialogButtonBarTest, AClassLibraryExceptionLeavesTheDialogUsable) {
  probe->applyFails = true;
  uitest::click(button(applyId));
  uitest::pumpUntilIdle();
  EXPECT_TRUE(probe->isVisible());
  probe->applyFails = false;
  uitest::click(button(applyId));
  uitest::click(button(cancelId));
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"apply", "apply", "cancel"}));
}

TEST_F(DialogButtonBarTest, OtherExceptionsAndOtherEventsPassOrAreIgnored) {
  struct Failing : CommandInterface {
    void apply() override { throw std::runtime_error("not the class library's"); }
  } failing;
  ButtonBarConnection connection;
  connection.target = &failing;
  EXPECT_THROW(connection.dispatchNotificationEvent(INotificationEvent(IButton::buttonClickId, button(applyId))),
               std::runtime_error);
  // Another event of the button, or a click of another window, calls nothing.
  EXPECT_NO_THROW(connection.dispatchNotificationEvent(INotificationEvent(IWindow::commandId, button(applyId))));
  EXPECT_NO_THROW(connection.dispatchNotificationEvent(INotificationEvent(IButton::buttonClickId, *probe)));
}

TEST_F(DialogButtonBarTest, WideningTheBarWidensOnlyTheGaps) {
  auto widths = [&] {
    return std::vector<long>{button(applyId).size().width(), button(cancelId).size().width(),
                             button(helpId).size().width()};
  };
  const std::vector<long> narrow = widths();
  const long gap = button(cancelId).position().x() - button(applyId).rect().right();
  probe->sizeTo(ISize(600, 40));
  uitest::pumpUntilIdle();
  EXPECT_EQ(widths(), narrow);
  EXPECT_GT(button(cancelId).position().x() - button(applyId).rect().right(), gap);
  EXPECT_EQ(button(helpId).rect().right(), probe->bar.size().width());
  for (unsigned long id : {applyId, cancelId, helpId}) {
    EXPECT_GE(button(id).size().width(), 65);
    EXPECT_GE(button(id).size().height(), 27);
  }
}

}  // namespace
