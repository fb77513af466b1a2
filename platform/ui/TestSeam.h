#pragma once

#include "platform/ui/IMessageBox.h"
#include "platform/ui/WindowHandle.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// For tests only: running the calling thread's message loop, and answering
// modal boxes and dialogs in place of a person. Window thread (the thread
// whose windows are pumped).
namespace uitest {

// Delivers the messages posted to the calling thread's windows (and, on the
// window thread, the window system's pending events) until none is left.
void pumpUntilIdle();
// Pumps, waiting for posts from other threads, until done() holds or the
// time is up; returns done().
bool pumpUntil(const std::function<bool()>& done, long timeoutMs = 5000);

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
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  void answerMessageBox(IMessageBox::Response response) { boxAnswers_.push_back(response); }
  void answerFileDialog(const std::string& fileName) { dialogAnswers_.push_back(fileName); }
  void cancelFileDialog() { dialogAnswers_.push_back(std::nullopt); }

  const std::vector<ShownMessageBox>& messageBoxes() const { return boxes_; }
  const std::vector<ShownFileDialog>& fileDialogs() const { return dialogs_; }

  // For the window layer: take the next answer and record what was shown.
  std::optional<IMessageBox::Response> takeAnswer(const ShownMessageBox& shown);
  std::optional<std::string> takeAnswer(const ShownFileDialog& shown);

  static ModalScript* active();

 private:
  std::deque<IMessageBox::Response> boxAnswers_;
  std::deque<std::optional<std::string>> dialogAnswers_;
  std::vector<ShownMessageBox> boxes_;
  std::vector<ShownFileDialog> dialogs_;
};

}  // namespace uitest
