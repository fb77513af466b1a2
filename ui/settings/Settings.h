#pragma once

#include "ui/dialogs/CommandInterface.h"
#include "ui/dialogs/DialogButtonBar.h"

#include "platform/ui/ICanvas.h"
#include "platform/ui/IFrameWindow.h"

#include <string>

class INotebook;
class IProfile;
class SettingsPage;

// The modal settings notebook: a frame titled "Settings" whose client holds
// a notebook with the device page, then the audio page, and below it the
// Apply, Cancel and Help bar. Apply applies both pages and closes when both
// accept; Cancel closes without storing. Made with new for each opening and
// run modally; it deletes itself once closed, from the loop after the run
// has returned (never inside the click that closed it), so whoever opens it
// keeps no reference. Window thread.
class Settings : public IFrameWindow, public CommandInterface {
 public:
  // Title bar, system menu, sizing and dialog border, visible; no minimize
  // or maximize button and no task-list entry.
  static IStyle defaultStyle();
  // 436 x 460 pixels, 50 pixels from the desktop's left and 55 from its top.
  static IRectangle defaultFramingSpec();
  static std::string defaultTitle();  // "Settings"

  // The profile is the main frame's, not owned.
  Settings(unsigned long id, IWindow* parent, IWindow* owner, IProfile* profile,
           const IRectangle& rectangle = defaultFramingSpec(), IStyle style = defaultStyle(),
           const std::string& title = defaultTitle());
  ~Settings() override;

  // Binds the button bar and makes and loads the two pages; once, from the constructor.
  virtual void initializePart();

  void apply() override;   // both pages; closed with result 1 when both accept
  void cancel() override;  // closed with result 0; nothing written
  void help() override;    // nothing

 private:
  IMultiCellCanvas clientCanvas_;
  DialogButtonBar buttonBar_;
  INotebook* notebook = nullptr;  // owned
  IProfile* profile;
  SettingsPage* devicePage_ = nullptr;  // owned
  SettingsPage* audioPage_ = nullptr;   // owned
};
