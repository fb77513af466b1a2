/*
 * Opens message boxes and file dialogs with no user present and checks what they showed and
 * returned. A script object stands in for the user: answers are queued on it before a box or
 * dialog opens, and afterwards it holds a record of each one shown. Opening blocks until the box
 * or dialog closes, so the script has to be alive by then. One test uses that wait to check that
 * posted commands still arrive under an open box. The file dialog tests work in a temporary folder
 * made and removed around each test.
 */
#include "platform/ui/IApplication.h"
#include "platform/base/IException.h"
#include "platform/base/IFileDialog.h"
#include "platform/base/IHandler.h"
#include "platform/base/IMessageBox.h"
#include "platform/base/IObjectWindow.h"
#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The real widgets on Qt's offscreen platform.
class ModalTest : public ::testing::Test {
 protected:
  // Runs once for each suite, and the derived fixtures inherit it, so it may run several times in
  // one process. Name and array are static so that the pointers handed over stay valid after the
  // function returns.
  static void SetUpTestSuite() {
    static char name[] = "platform_ui_modal_test";
    static char* argv[] = {name, nullptr};
    IApplication::current().setArgs(1, argv);
  }
};

// An empty answer means that nothing is scripted for the box. The expected response is a separate
// field because it can differ from the answer.
struct BoxCase {
  IMessageBox::Icon icon;
  IMessageBox::Buttons buttons;
  std::optional<IMessageBox::Response> answer;
  IMessageBox::Response expected;
  std::vector<std::string> buttonTexts;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; -1 marks
// a case without a scripted answer.
void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << "icon" << static_cast<int>(c.icon) << "_buttons" << static_cast<int>(c.buttons) << "_answer"
      << (c.answer ? static_cast<int>(*c.answer) : -1);
}

class MessageBoxTest : public ModalTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, ShowsTextTitleIconAndButtonsAndReturnsThePressedOne) {
  const BoxCase& c = GetParam();
  IObjectWindow owner;
  uitest::ModalScript script;
  // Must come before show, which does not return until the box is closed.
  if (c.answer) script.answerMessageBox(*c.answer);
  IMessageBox box(&owner);
  // The angle brackets look like markup and have to come back unchanged in the title.
  box.setTitle("Orvella - a <b>.wav");
  EXPECT_EQ(box.show("This file does not exist or is not understood by Orvella", c.icon, c.buttons), c.expected);
  // Guards the index below and also shows that one call opens exactly one box.
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  const uitest::ShownMessageBox& shown = script.messageBoxes()[0];
  EXPECT_EQ(shown.owner, owner.handle());
  EXPECT_EQ(shown.title, "Orvella - a <b>.wav");
  EXPECT_EQ(shown.text, "This file does not exist or is not understood by Orvella");
  EXPECT_EQ(shown.icon, c.icon);
  EXPECT_EQ(shown.buttons, c.buttons);
  EXPECT_EQ(shown.buttonTexts, c.buttonTexts);
}

using I = IMessageBox::Icon;
using B = IMessageBox::Buttons;
// Without a scripted answer, a box with a Cancel button returns cancel, and a box with OK alone
// returns ok.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxTest,
    ::testing::Values(BoxCase{I::error, B::ok, IMessageBox::ok, IMessageBox::ok, {"OK"}},
                      BoxCase{I::information, B::ok, std::nullopt, IMessageBox::ok, {"OK"}},
                      BoxCase{I::warning, B::enterCancel, IMessageBox::enter, IMessageBox::enter, {"Enter", "Cancel"}},
                      BoxCase{I::warning, B::enterCancel, IMessageBox::cancel, IMessageBox::cancel, {"Enter", "Cancel"}},
                      BoxCase{I::none, B::retryCancel, IMessageBox::retry, IMessageBox::retry, {"Retry", "Cancel"}},
                      BoxCase{I::none, B::retryCancel, std::nullopt, IMessageBox::cancel, {"Retry", "Cancel"}},
                      // An answer the box has no button for closes it.
                      BoxCase{I::error, B::ok, IMessageBox::retry, IMessageBox::ok, {"OK"}}));

TEST_F(ModalTest, TheDesktopOwnsABoxWithoutOwnerAndAnswersComeInOrder) {
  uitest::ModalScript script;
  // Answers are used up in the order they were queued, one for each box.
  script.answerMessageBox(IMessageBox::retry);
  script.answerMessageBox(IMessageBox::cancel);
  IMessageBox box(nullptr);
  EXPECT_EQ(box.show("first", I::none, B::retryCancel), IMessageBox::retry);
  EXPECT_EQ(box.show("second", I::none, B::retryCancel), IMessageBox::cancel);
  ASSERT_EQ(script.messageBoxes().size(), 2u);
  // A box without an owner reports handle 0, and a title that was never set is empty.
  EXPECT_EQ(script.messageBoxes()[0].owner, 0u);
  EXPECT_EQ(script.messageBoxes()[0].title, "");
  EXPECT_EQ(script.messageBoxes()[1].text, "second");
}

// The workspace relies on posted commands being delivered while a box it
// showed is still open.
TEST_F(ModalTest, PostedMessagesAreDeliveredWhileABoxIsOpen) {
  struct Workspace : IObjectWindow, ICommandHandler {
    Workspace() { handleEventsFor(this); }
    bool boxOpen = false;
    std::vector<std::pair<unsigned long, bool>> seen;  // command, box open
    bool command(ICommandEvent& event) override {
      // Recorded before the box opens, so the list follows the order of arrival. For 5001 this
      // stores false; the box then waits inside this call, and 5000 re-enters the method and
      // stores true.
      seen.emplace_back(event.commandId(), boxOpen);
      if (event.commandId() == 5001) {
        boxOpen = true;
        // The second command has to be delivered before this call returns, while boxOpen is still
        // true.
        IMessageBox(this).show("Warning - hard drive space is low!", I::warning, B::enterCancel);
        boxOpen = false;
      }
      return true;
    }
  } workspace;
  uitest::ModalScript script;
  WinPostCommand(workspace.handle(), 5001);
  // Queued behind 5001 before any pumping, so it is waiting when the box opens.
  WinPostCommand(workspace.handle(), 5000);
  uitest::pumpUntilIdle();
  EXPECT_EQ(workspace.seen, (std::vector<std::pair<unsigned long, bool>>{{5001, false}, {5000, true}}));
}

class FileDialogTest : public ModalTest {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/orvella-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = fs::path(pattern);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // dialog looks at the folder.
    std::ofstream(dir_ / "a.wav") << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileDialogTest, ShowsTitleFolderAndPatternAndReturnsTheFullName) {
  IObjectWindow owner;
  uitest::ModalScript script;
  script.answerFileDialog((dir_ / "a.wav").string());
  IFileDialog::Settings settings;
  // The file name carries both the start folder and the patterns. The part after the last slash,
  // *.wav;*.aif, comes back as one filter with a space in place of the semicolon.
  settings.setTitle("Open an audio file").setFileName(dir_.string() + "/*.wav;*.aif");
  // The constructor shows the dialog and waits for it; the calls below read the stored result.
  IFileDialog dialog(&owner, settings);
  EXPECT_TRUE(dialog.pressedOK());
  EXPECT_EQ(dialog.fileName(), (dir_ / "a.wav").string());
  ASSERT_EQ(script.fileDialogs().size(), 1u);
  const uitest::ShownFileDialog& shown = script.fileDialogs()[0];
  EXPECT_EQ(shown.owner, owner.handle());
  EXPECT_EQ(shown.title, "Open an audio file");
  EXPECT_EQ(shown.folder, dir_.string());
  EXPECT_EQ(shown.nameFilters, (std::vector<std::string>{"*.wav *.aif"}));
}

TEST_F(FileDialogTest, ANameThatDoesNotExistIsReturnedAndCancelReturnsNothing) {
  uitest::ModalScript script;
  script.answerFileDialog("missing.snd");  // typed into the dialog, relative to its folder
  script.cancelFileDialog();
  IFileDialog::Settings settings;
  // Ends in a slash, so there is a folder but no pattern, and the filter falls back to all files.
  settings.setTitle("Open an audio file").setFileName(dir_.string() + "/");
  IFileDialog typed(nullptr, settings);
  EXPECT_TRUE(typed.pressedOK());
  EXPECT_EQ(typed.fileName(), (dir_ / "missing.snd").string());
  // Replaces the whole file name, folder included, in the same settings object; the title set
  // above is kept.
  IFileDialog cancelled(nullptr, settings.setFileName("*.wav"));
  EXPECT_FALSE(cancelled.pressedOK());
  // After a cancel the name is empty, and the pattern from the settings does not show through.
  EXPECT_EQ(cancelled.fileName(), "");
  ASSERT_EQ(script.fileDialogs().size(), 2u);
  EXPECT_EQ(script.fileDialogs()[1].folder, fs::current_path().string());  // no folder: the current one
  EXPECT_EQ(script.fileDialogs()[0].nameFilters, (std::vector<std::string>{"All Files (*)"}));  // no pattern
}

}  // namespace
