#include "UiTestApplication.h"

#include "platform/ui/IControls.h"
#include "platform/base/IFileDialog.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/base/IException.h"
#include "platform/base/IHandler.h"
#include "platform/base/IHandlers.h"
#include "platform/ui/IMenu.h"
#include "platform/base/IMessageBox.h"
#include "platform/base/IObserver.h"
#include "platform/ui/IResource.h"
#include "platform/ui/TestSeam.h"
#include "TestTables.h"
#include "tests/support/CommandLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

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
    registerTestTables();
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
  testsupport::CommandObserver observer;
  SystemCommands handler;
};

std::vector<unsigned long> idsOf(const std::vector<IMenu::Item>& items) {
  std::vector<unsigned long> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

TEST_F(FrameMenuTest, MenuBarCarriesTheResourceIdsAndTexts) {
  EXPECT_EQ(idsOf(menu->items()), (std::vector<unsigned long>{15002, 15050, 15060, 15070, 15100}));
  EXPECT_EQ(idsOf(menu->items(15002)), (std::vector<unsigned long>{15013, 15014, 0, 15015, 0, 15033}));
  EXPECT_TRUE(menu->items(15015).empty());
  EXPECT_EQ(menu->itemText(15052), "C~opy \t Ctrl+Ins");
  EXPECT_EQ(menu->itemText(15061), "~Record \t Ctrl+Spacebar");
  EXPECT_EQ(menu->itemText(15033), "E~xit");
  const auto help = menu->items(15100);
  ASSERT_EQ(help.size(), 3u);
  EXPECT_TRUE(help[0].systemCommand);
  EXPECT_EQ(help[0].id, 32787u);
  EXPECT_TRUE(help[1].separator);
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
  ASSERT_EQ(file.size(), 8u);
  EXPECT_TRUE(file[6].separator);
  EXPECT_EQ(file[7].id, 15003u);
  menu->setText(15003, "~0 /music/b.wav");
  EXPECT_EQ(menu->itemText(15003), "~0 /music/b.wav");
  uitest::chooseMenuItem(*frame, 15003);
  uitest::pumpUntilIdle();
  EXPECT_EQ(observer.commands.back(), 15003u);
}

// The layer knows only the tables registered last: a menu or table they
// lack is an error, and so is every one once tables without lookups are in.
TEST_F(FrameMenuTest, MenusAndAcceleratorTablesComeFromTheRegisteredTables) {
  EXPECT_THROW(IMenuBar(15099, frame.get()), IException);
  EXPECT_THROW(IAccelerator(15099, frame.get()), IException);
  EXPECT_NO_THROW(IPopUpMenu(15006, frame.get()));
  registerResourceTables({});
  EXPECT_THROW(IPopUpMenu(15006, frame.get()), IException);
  EXPECT_THROW(IAccelerator(15001, frame.get()), IException);
  registerTestTables();
  IPopUpMenu track(15006, frame.get());
  EXPECT_EQ(idsOf(track.items()), (std::vector<unsigned long>{15007, 15008}));
}

// A pop-up menu shown for a request of the second mouse button is found
// while it shows, and its choice reaches its owner as a command.
class PopUpOwner : public IMenuHandler, public ICommandHandler {
 public:
  IPopUpMenu* menu = nullptr;
  std::vector<unsigned long> commands;

 protected:
  bool makePopUpMenu(IMenuEvent& event) override {
    menu->show(event.mousePosition());
    return true;
  }
  bool command(ICommandEvent& event) override {
    commands.push_back(event.commandId());
    return true;
  }
};

TEST_F(FrameMenuTest, APopUpMenuShownForARequestIsFoundWhileItShows) {
  IStaticText client(15900, frame.get(), frame.get());
  frame->setClient(&client);
  IPopUpMenu popUp(15006, &client);
  PopUpOwner owner;
  owner.menu = &popUp;
  owner.IMenuHandler::handleEventsFor(&client);
  owner.ICommandHandler::handleEventsFor(&client);
  uitest::pumpUntilIdle();
  EXPECT_EQ(uitest::shownPopUpMenu(), nullptr);
  uitest::mouseClick(client, IPoint(10, 10), 2);
  ASSERT_EQ(uitest::shownPopUpMenu(), &popUp);
  uitest::chooseMenuItem(*uitest::shownPopUpMenu(), 15008);
  uitest::closePopUpMenus();
  uitest::pumpUntilIdle();
  EXPECT_EQ(uitest::shownPopUpMenu(), nullptr);
  EXPECT_EQ(owner.commands, std::vector<unsigned long>{15008});
  frame->setClient(nullptr);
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

// A modal frame owned by the main frame takes typed text and keys as well.
TEST_F(FrameMenuTest, KeysTypedIntoAModalFrameOwnedByTheFrameStayThere) {
  IAccelerator accelerator(15001, frame.get());
  IFrameWindow dialog(16200, IWindow::desktopWindow(), frame.get(), IRectangle(IPoint(50, 50), ISize(300, 100)));
  IEntryField field(16209, &dialog, &dialog);
  dialog.setClient(&field);
  uitest::postStep([&] {
    field.setFocus();
    uitest::typeTextInModal("my song");
    uitest::pressKeyInModal(VK_ENTER);
    uitest::pressKeyInModal(VK_HOME);
    uitest::typeTextInModal("A ");
    dialog.dismiss(1);
  });
  EXPECT_EQ(dialog.showModally(), 1u);
  EXPECT_EQ(field.text(), "A my song");
  uitest::pumpUntilIdle();
  EXPECT_TRUE(observer.commands.empty());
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

  WinPostCommand(dialog.handle(), 8);
  WinPostMsg(dialog.handle(), WM_CLOSE, 0, 0);  // comes after the run has ended with 8
  EXPECT_EQ(dialog.showModally(), 8u);
  uitest::pumpUntilIdle();
  EXPECT_TRUE(dialog.isClosed());

  // A closed frame never comes back, neither shown nor run modally.
  dialog.show();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.showModally(), 0u);
  EXPECT_FALSE(dialog.isVisible());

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

// The program's dialogs: the settings notebook is marked to go with its
// window and closes itself after dismissing; the recording dialog's caller
// deletes it. Each ending leaves exactly one deletion, after the run.
enum class Ending { applyOnly, applyAndClose, cancelAndClose, closeButton };

class ModalDialog : public IFrameWindow, public ICommandHandler {
 public:
  explicit ModalDialog(int& destroyed)
      : IFrameWindow(15500, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(50, 50), ISize(300, 200)),
                     IFrameWindow::defaultStyle() - IFrameWindow::minimizeButton - IFrameWindow::maximizeButton),
        destroyed_(destroyed) {
    handleEventsFor(this);
  }
  ~ModalDialog() override {
    stopHandlingEventsFor(this);
    ++destroyed_;
  }

 protected:
  bool command(ICommandEvent& event) override {
    switch (static_cast<Ending>(event.commandId())) {
      case Ending::applyOnly: dismiss(1); break;
      case Ending::applyAndClose: dismiss(1).close(); break;
      case Ending::cancelAndClose: dismiss(0).close(); break;
      case Ending::closeButton: uitest::closeFrame(*this); break;  // the window system's close button
    }
    return true;
  }

 private:
  int& destroyed_;
};

struct DeletionCase {
  const char* name;
  Ending ending;
  bool marked;         // setAutoDeleteObject
  bool callerDeletes;  // right after the run
  unsigned long result;
};

class FrameModalDeletionTest : public ::testing::TestWithParam<DeletionCase> {};

TEST_P(FrameModalDeletionTest, TheFrameIsDeletedOnceAfterItsRun) {
  ensureApplication();
  const DeletionCase& c = GetParam();
  int destroyed = 0;
  auto* dialog = new ModalDialog(destroyed);
  if (c.marked) dialog->setAutoDeleteObject();
  WinPostCommand(dialog->handle(), static_cast<unsigned long>(c.ending));
  EXPECT_EQ(dialog->showModally(), c.result);
  EXPECT_EQ(destroyed, 0);
  if (c.ending != Ending::applyOnly) {
    EXPECT_TRUE(dialog->isClosed());
  }
  EXPECT_FALSE(dialog->isVisible());
  if (c.callerDeletes) delete dialog;
  uitest::pumpUntilIdle();
  EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FrameModalDeletionTest,
    ::testing::Values(DeletionCase{"MarkedAndApplied", Ending::applyAndClose, true, false, 1},
                      DeletionCase{"MarkedAndCancelled", Ending::cancelAndClose, true, false, 0},
                      DeletionCase{"MarkedAndClosedByItsCloseButton", Ending::closeButton, true, false, 0},
                      DeletionCase{"CallerDeletesAfterApply", Ending::applyOnly, false, true, 1},
                      DeletionCase{"CallerDeletesAfterTheCloseButton", Ending::closeButton, false, true, 0},
                      // Against the rule, but a delete right after the run still is the only one.
                      DeletionCase{"MarkedAndDeletedByTheCaller", Ending::cancelAndClose, true, true, 0}),
    [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

// Runs the loop; true when it ended by itself within the time, false when a
// watchdog had to end it.
bool runEndsWithin(std::chrono::milliseconds limit) {
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  std::atomic<bool> fired{false};
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!returned.wait_for(lock, limit, [&] { return done; })) {
      fired = true;
      IApplication::current().exit();
    }
  });
  IApplication::current().run();
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  returned.notify_all();
  watchdog.join();
  return !fired;
}

// The program's start without a sound card: the frame's construction posts
// a close request, which is handled while a later box is up, before main
// shows the frame and runs the loop.
class FrameClosedBeforeShowTest : public ::testing::TestWithParam<bool> {};

TEST_P(FrameClosedBeforeShowTest, AMainFrameClosedBeforeItsFirstShowEndsTheRunAndIsDeleted) {
  ensureApplication();
  const bool exitMarkedFirst = GetParam();
  static int destroyed = 0;
  destroyed = 0;
  struct MainFrame : IFrameWindow {
    MainFrame() : IFrameWindow(15000, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(100, 100), ISize(400, 300))) {}
    ~MainFrame() override { ++destroyed; }
  };
  auto* frame = new MainFrame;
  if (exitMarkedFirst) frame->setExitOnClose();
  WinPostMsg(frame->handle(), WM_CLOSE, 0, 0);
  {
    uitest::ModalScript script;
    script.actInMessageBox([frame] {
      uitest::pumpUntil([frame] { return frame->isClosed(); });
      uitest::pumpUntilIdle();
    });
    IMessageBox(frame).show("No filter module found", IMessageBox::Icon::error, IMessageBox::Buttons::ok);
  }
  ASSERT_TRUE(frame->isClosed());
  frame->setAutoDeleteObject();
  frame->setExitOnClose();
  frame->show();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(runEndsWithin(std::chrono::seconds(5)));
  EXPECT_EQ(destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Marks, FrameClosedBeforeShowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ExitMarkedBeforeTheClose" : "MarkedAfterTheClose");
                         });

// The main frame's exit, while another frame is shown or while a modal one
// runs, ends the run; the other frames are not asked to close.
TEST(ApplicationExitTest, TheMainFramesExitEndsTheRunWhateverFramesAreOpen) {
  ensureApplication();
  IFrameWindow main(15000, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(100, 100), ISize(400, 300)));
  IFrameWindow other(2, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(150, 150), ISize(200, 100)));
  SystemCommands otherCommands;
  otherCommands.handleEventsFor(&other);
  main.setExitOnClose();
  main.show();
  other.show();

  // A second frame is up.
  WinPostMsg(main.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(runEndsWithin(std::chrono::seconds(5)));
  EXPECT_TRUE(main.isClosed());
  EXPECT_TRUE(other.isVisible());

  // A modal frame runs when the exit comes.
  int destroyed = 0;
  ModalDialog dialog(destroyed);
  struct Opener : ICommandHandler {
    ModalDialog* dialog = nullptr;
    std::optional<unsigned long> result;
    bool command(ICommandEvent&) override {
      result = dialog->showModally();
      return true;
    }
  } opener;
  opener.dialog = &dialog;
  opener.handleEventsFor(&other);
  WinPostCommand(other.handle(), 1);
  WinPostMsg(other.handle(), WM_SYSCOMMAND, SC_CLOSE, 0);  // delivered during the modal run
  other.setExitOnClose();
  EXPECT_TRUE(runEndsWithin(std::chrono::seconds(5)));
  EXPECT_EQ(opener.result, std::optional<unsigned long>(0));
  EXPECT_FALSE(dialog.isVisible());
  uitest::pumpUntilIdle();
  EXPECT_EQ(otherCommands.seen, (std::vector<unsigned long>{SC_CLOSE}));
  opener.stopHandlingEventsFor(&other);
  otherCommands.stopHandlingEventsFor(&other);
}

}  // namespace
