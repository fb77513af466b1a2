#pragma once

#include <string>

class IWindow;

// A modal message box owned by a window (none: the desktop). Window thread.
// Shown by the window layer once the application object is made; a
// ModalScript (ModalScript.h) may answer it, also with no window system.
class IMessageBox {
 public:
  enum class Icon { none, error, warning, information };
  enum class Buttons { ok, enterCancel, retryCancel };
  enum Response { unknown, ok, enter, retry, cancel };

  explicit IMessageBox(IWindow* owner) : owner_(owner) {}

  // No title set shows an empty title.
  IMessageBox& setTitle(const std::string& title) {
    title_ = title;
    return *this;
  }

  // Shows the text (plain, never markup) and waits for a button. Closing the
  // box counts as Cancel, or as OK in a box with OK alone. Raises IException
  // when there is no application object and no test answers.
  Response show(const std::string& text, Icon icon, Buttons buttons);

  // For the window layer: shows a box on the window system (it consults the
  // ModalScript itself). Installed with the application object; without
  // one, a box is only recorded by a ModalScript.
  using Implementation = Response (*)(IWindow* owner, const std::string& title, const std::string& text, Icon icon,
                                      Buttons buttons);
  static void setImplementation(Implementation implementation);

 private:
  IWindow* owner_;
  std::string title_;
};
