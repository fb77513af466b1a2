#pragma once

#include <optional>
#include <string>

class IWindow;

// The modal open-file dialog, owned by a window (none: the desktop). Window
// thread. Shown by the window layer once the application object is made; a
// ModalScript (ModalScript.h) may answer it, also with no window system.
class IFileDialog {
 public:
  class Settings {
   public:
    Settings& setTitle(const std::string& title) {
      title_ = title;
      return *this;
    }
    // A folder (up to its last "/") followed by a name. A name with * or ?
    // is a pattern list such as "*.wav;*.aif" and becomes the dialog's name
    // filter; any other name is preselected. No folder: the current one.
    Settings& setFileName(const std::string& fileName) {
      fileName_ = fileName;
      return *this;
    }
    const std::string& title() const { return title_; }
    const std::string& fileName() const { return fileName_; }

   private:
    std::string title_;
    std::string fileName_;
  };

  // Shows the dialog and returns when the user has chosen or cancelled. The
  // user may also type a name that does not exist. Raises IException when
  // there is no application object and no test answers.
  IFileDialog(IWindow* owner, const Settings& settings);

  bool pressedOK() const { return pressedOK_; }
  // The chosen file's full name; empty when cancelled.
  const std::string& fileName() const { return fileName_; }

  // For the window layer: shows the dialog on the window system (it consults
  // the ModalScript itself) and gives the chosen name, or none when
  // cancelled. Installed with the application object; without one, a
  // dialog is only recorded by a ModalScript.
  using Implementation = std::optional<std::string> (*)(IWindow* owner, const Settings& settings);
  static void setImplementation(Implementation implementation);

 private:
  bool pressedOK_ = false;
  std::string fileName_;
};
