#pragma once

#include "platform/base/IFileDialog.h"
#include "platform/base/IMessageBox.h"
#include "platform/base/WindowHandle.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Answering modal boxes and dialogs in place of a person: what IMessageBox
// and IFileDialog consult before they show anything, with or without a
// window system. Used by tests and tools; the program itself never makes a
// script, so its boxes and dialogs wait for the user. Window thread (the
// thread that shows the boxes).
namespace uitest {

struct ShownMessageBox {
  HWND owner;
  std::string title;
  std::string text;
  IMessageBox::Icon icon;
  IMessageBox::Buttons buttons;
  std::vector<std::string> buttonTexts;  // as the buttons read, without mnemonics
};

struct ShownFileDialog {
  HWND owner;
  std::string title;
  std::string folder;                    // absolute, as the dialog shows it
  std::vector<std::string> nameFilters;  // as the dialog lists them
  std::string fileName;                  // the preselected name, or empty
};

// While one lives, every message box and open dialog of the process is
// answered from its queue of answers, oldest first, and recorded. With a
// window system, the real widgets are shown and their buttons pressed, and
// the record is read back from them; without one, the request is recorded
// as it was made. A box without a queued answer is closed (Cancel, or OK
// when that is its only button); a dialog without one is cancelled. One at a time.
class ModalScript {
 public:
  using Step = std::function<void()>;
  // What the layer does with the next box or dialog: press a button (no
  // response: close the box) or choose a file name (none: cancel), or else
  // run the step.
  struct BoxAnswer {
    std::optional<IMessageBox::Response> response;
    Step step;
  };
  struct DialogAnswer {
    std::optional<std::string> fileName;
    Step step;
  };

  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  void answerMessageBox(IMessageBox::Response response) { boxAnswers_.push_back({response, {}}); }
  void answerFileDialog(const std::string& fileName) { dialogAnswers_.push_back({fileName, {}}); }
  void cancelFileDialog() { dialogAnswers_.push_back({std::nullopt, {}}); }
  // In place of an answer, a step that runs inside the box's or the
  // dialog's modal run once it is showing, where the test acts as a person
  // would (pressKeyInModal, typeTextInModal). The box or dialog ends as those
  // keys make it end; one still open when the step returns is closed as an
  // unanswered one. Without a window system a step counts as no answer.
  void actInMessageBox(Step step) { boxAnswers_.push_back({std::nullopt, std::move(step)}); }
  void actInFileDialog(Step step) { dialogAnswers_.push_back({std::nullopt, std::move(step)}); }

  const std::vector<ShownMessageBox>& messageBoxes() const { return boxes_; }
  const std::vector<ShownFileDialog>& fileDialogs() const { return dialogs_; }

  // For the window layer: take the next answer and record what was shown.
  BoxAnswer takeAnswer(const ShownMessageBox& shown);
  DialogAnswer takeAnswer(const ShownFileDialog& shown);

  static ModalScript* active();

 private:
  std::deque<BoxAnswer> boxAnswers_;
  std::deque<DialogAnswer> dialogAnswers_;
  std::vector<ShownMessageBox> boxes_;
  std::vector<ShownFileDialog> dialogs_;
};

// For the window layer: runs a script's step inside a modal run; an
// exception must not cross Qt's loop, so it is reported on stderr instead.
void runStep(const ModalScript::Step& step);

}  // namespace uitest
