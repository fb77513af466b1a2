#include "UiTestApplication.h"

#include "platform/ui/IControls.h"
#include "platform/ui/IFileDialog.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IHandler.h"
#include "platform/ui/IMenu.h"
#include "platform/ui/IMessageBox.h"
#include "platform/ui/IObserver.h"
#include "platform/ui/IResource.h"
#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Collects the frame's command notifications, as the program's command
// connection does.
class CommandObserver : public IObserver {
 public:
  std::vector<unsigned long> commands;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.notificationId() == IWindow::commandId) commands.push_back(event.eventData().asUnsignedLong() & 0xFFFF);
    return *this;
  }
};

class SystemCommands : public ICommandHandler {
 public:
  std::vector<unsigned long> seen;
  bool refuseClose = false;

 protected:
  bool systemCommand(ICommandEvent& event) override {
    seen.push_back(event.commandId());
    return event.commandId() == SC_CLOSE && refuseClose;
  }
};

class FrameMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    frame = std::make_unique<IFrameWindow>(15000, IWindow::desktopWindow(), nullptr,
                                           IRectangle(IPoint(100, 100), ISize(500, 300)),
                                           IFrameWindow::defaultStyle() | IFrameWindow::icon, "Orvella");
    menu = std::make_unique<IMenuBar>(15001, frame.get());
    frame->enableNotification();
    observer.handleNotificationsFor(*frame);
    handler.handleEventsFor(frame.get());
    frame->show();
  }
  void TearDown() override {
    handler.stopHandlingEventsFor(frame.get());
    observer.stopHandlingNotificationsFor(*frame);
  }

  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<IMenuBar> menu;
  CommandObserver observer;
  SystemCommands handler;
};

std::vector<unsigned long> idsOf(const std::vector<IMenu::Item>& items) {
  std::vector<unsigned long> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

TEST_F(FrameMenuTest, MenuBarCarriesTheResourceIdsAndTexts) {
  EXPECT_EQ(idsOf(menu->items()), (std::vector<unsigned long>{15002, 15040, 15050, 15060, 15070, 15100}));
  EXPECT_EQ(idsOf(menu->items(15002)),
            (std::vector<unsigned long>{15013, 15014, 0, 15015, 0, 15030, 15031, 15032, 0, 15033}));
  EXPECT_TRUE(menu->items(15015).empty());
  EXPECT_EQ(menu->itemText(15052), "C~opy \t Ctrl+Ins");
  EXPECT_EQ(menu->itemText(15061), "~Record \t Ctrl+Spacebar");
  EXPECT_EQ(menu->itemText(15033), "E~xit");
  const auto help = menu->items(15100);
  ASSERT_EQ(help.size(), 5u);
  EXPECT_TRUE(help[0].systemCommand);
  EXPECT_EQ(help[0].id, 32787u);
  EXPECT_FALSE(help[2].systemCommand);

  // Items reach the frame as commands (its notification), system-command
  // items as system commands.
  uitest::chooseMenuItem(*frame, 15013);
  uitest::chooseMenuItem(*frame, 15066);
  uitest::chooseMenuItem(*frame, 32787);
  uitest::pumpUntilIdle();
  EXPECT_EQ(observer.commands, (std::vector<unsigned long>{15013, 15066}));
  EXPECT_EQ(handler.seen, (std::vector<unsigned long>{32787}));
  EXPECT_FALSE(frame->isClosed());
}

TEST_F(FrameMenuTest, CheckMarksAndItemsChangeOnlyThroughTheProgram) {
  uitest::chooseMenuItem(*frame, 15071);
  EXPECT_FALSE(menu->isItemChecked(15071));
  menu->checkItem(15071);
  uitest::chooseMenuItem(*frame, 15071);
  EXPECT_TRUE(menu->isItemChecked(15071));
  menu->uncheckItem(15071);
  EXPECT_FALSE(menu->isItemChecked(15071));

  menu->addSeparator(15002).addText(15003, "~0 /music/a.wav", 15002);
  const auto file = menu->items(15002);
  ASSERT_EQ(file.size(), 12u);
  EXPECT_TRUE(file[10].separator);
  EXPECT_EQ(file[11].id, 15003u);
  menu->setText(15003, "~0 /music/b.wav");
  EXPECT_EQ(menu->itemText(15003), "~0 /music/b.wav");
  uitest::chooseMenuItem(*frame, 15003);
  uitest::pumpUntilIdle();
  EXPECT_EQ(observer.commands.back(), 15003u);
}

TEST_F(FrameMenuTest, AcceleratorKeysReachTheFrameBeforeTheFocusedButton) {
  IAccelerator accelerator(15001, frame.get());
  IPushButton button(7, frame.get(), frame.get());
  button.setText("~Play");
  button.enableNotification();
  struct Clicks : IObserver {
    int count = 0;
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
      if (event.notificationId() == IButton::buttonClickId) ++count;
      return *this;
    }
  } clicks;
  clicks.handleNotificationsFor(button);
  frame->setClient(&button);

  struct Key {
    unsigned short key, flags;
  };
  for (const Key key : {Key{VK_SPACE, 0}, Key{VK_ENTER, 0}, Key{VK_NEWLINE, 0}, Key{VK_PAUSE, 0},
                        Key{VK_SPACE, AF_CONTROL}, Key{VK_HOME, 0}, Key{VK_END, 0}, Key{VK_INSERT, AF_CONTROL}})
    uitest::pressKey(button, key.key, key.flags);
  uitest::pumpUntilIdle();
  EXPECT_EQ(observer.commands, (std::vector<unsigned long>{15062, 15065, 15066, 15061, 15063}));
  // Space went to the frame, not to the push button that had the focus.
  EXPECT_EQ(clicks.count, 0);
  uitest::click(button);
  EXPECT_EQ(clicks.count, 1);
  clicks.stopHandlingNotificationsFor(button);
}

// A box or dialog owned by the frame is a window of its own: the keys typed
// into it are its own, and the frame's table acts only in the frame.
TEST_F(FrameMenuTest, KeysInABoxOrTheOpenDialogOwnedByTheFrameStayThere) {
  IAccelerator accelerator(15001, frame.get());
  using I = IMessageBox::Icon;
  using B = IMessageBox::Buttons;
  uitest::ModalScript script;
  script.actInMessageBox([] { uitest::pressKeyInModal(VK_SPACE); });  // the focused OK button
  script.actInMessageBox([] { uitest::pressKeyInModal(VK_ENTER); });  // the default button, Enter
  // Keys the box has no use for leave it open; Ctrl+Space then presses its
  // focused button, Retry.
  script.actInMessageBox([] {
    uitest::pressKeyInModal(VK_PAUSE);
    uitest::pressKeyInModal(VK_HOME);
    uitest::pressKeyInModal(VK_SPACE, AF_CONTROL);
  });
  EXPECT_EQ(IMessageBox(frame.get()).show("There are no soundcards installed -- Closing", I::error, B::ok),
            IMessageBox::ok);
  EXPECT_EQ(IMessageBox(frame.get()).show("Warning - hard drive space is low!", I::warning, B::enterCancel),
            IMessageBox::enter);
  EXPECT_EQ(IMessageBox(frame.get()).show("Retry?", I::none, B::retryCancel), IMessageBox::retry);

  char pattern[] = "/tmp/orvella-keys-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir(pattern);
  script.actInFileDialog([] {
    uitest::typeTextInModal("my song.wav");
    uitest::pressKeyInModal(VK_NEWLINE);
  });
  IFileDialog::Settings settings;
  settings.setTitle("Open").setFileName(dir.string() + "/*.wav");
  IFileDialog dialog(frame.get(), settings);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(dialog.pressedOK());
  EXPECT_EQ(dialog.fileName(), (dir / "my song.wav").string());
  EXPECT_EQ(script.messageBoxes().size(), 3u);
  EXPECT_EQ(script.fileDialogs().size(), 1u);

  uitest::pumpUntilIdle();
  EXPECT_TRUE(observer.commands.empty());
  uitest::pressKey(*frame, VK_SPACE);  // the frame's own keys still play
  uitest::pumpUntilIdle();
  EXPECT_EQ(observer.commands, (std::vector<unsigned long>{15062}));
}

TEST_F(FrameMenuTest, CloseGoesThroughTheSystemCommandAndCanBeRefused) {
  handler.refuseClose = true;
  uitest::closeFrame(*frame);
  uitest::pumpUntilIdle();
  EXPECT_EQ(handler.seen, (std::vector<unsigned long>{SC_CLOSE}));
  EXPECT_FALSE(frame->isClosed());
  EXPECT_TRUE(frame->isVisible());

  handler.refuseClose = false;
  uitest::closeFrame(*frame);
  uitest::pumpUntilIdle();
  EXPECT_TRUE(frame->isClosed());
  EXPECT_FALSE(frame->isVisible());
}

TEST_F(FrameMenuTest, ExtensionsStandBelowTheClientNewestNearest) {
  IStaticText client(1, frame.get(), frame.get());
  IStaticText status(2, frame.get(), frame.get());
  IStaticText controls(3, frame.get(), frame.get());
  frame->setClient(&client);
  frame->addExtension(&status, IFrameWindow::belowClient, 20, IFrameWindow::thinLine);
  frame->addExtension(&controls, IFrameWindow::belowClient, 80);
  uitest::pumpUntilIdle();
  EXPECT_EQ(status.size().height(), 20);
  EXPECT_EQ(controls.size().height(), 80);
  EXPECT_EQ(status.position().y(), 0);
  EXPECT_EQ(controls.position().y(), 21);  // above the status and its separator line
  EXPECT_EQ(client.position().y(), 101);
  EXPECT_EQ(client.size().width(), 500);
}

TEST(FrameModalTest, ModalRunsEndWithTheirResultAndCloseRequestsEndThemWithZero) {
  ensureApplication();
  class Dialog : public IFrameWindow, public ICommandHandler {
   public:
    Dialog() : IFrameWindow(16200, nullptr, nullptr, IRectangle(IPoint(50, 50), ISize(200, 100))) {
      handleEventsFor(this);
    }
    ~Dialog() override { stopHandlingEventsFor(this); }

   protected:
    bool command(ICommandEvent& event) override {
      dismiss(event.commandId());
      return true;
    }
  } dialog;
  WinPostCommand(dialog.handle(), 7);
  EXPECT_EQ(dialog.showModally(), 7u);
  EXPECT_FALSE(dialog.isVisible());

  WinPostMsg(dialog.handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.showModally(), 0u);
  EXPECT_FALSE(dialog.isClosed());

  // Marked to go with its window: deleted once closed, from the loop.
  static bool deleted = false;
  struct Mortal : IFrameWindow {
    Mortal() : IFrameWindow(1, nullptr, nullptr, IRectangle()) {}
    ~Mortal() override { deleted = true; }
  };
  auto* mortal = new Mortal;
  mortal->setAutoDeleteObject();
  WinPostMsg(mortal->handle(), WM_CLOSE, 0, 0);
  uitest::pumpUntil([] { return deleted; });
  EXPECT_TRUE(deleted);
}

}  // namespace
