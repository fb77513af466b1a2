#pragma once

#include "platform/base/IHandlers.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IMenu.h"

#include <cstddef>
#include <cstdint>
#include <string>

class IProfile;

// The fields of the info bar, for InfoBar::setField; also the order of their
// keys in the profile.
enum class InfoBarField : unsigned char { properties = 0, size = 1, time = 2, driveSpace = 3, dataPosition = 4 };

// The status bar of the main window: a meter in column 1, then the shown
// fields, one cell each. The user shows and hides the properties, drive
// space and time fields through the pop-up menu; which fields are shown is
// kept in the profile application "infobar". Window thread.
class InfoBar : public IMultiCellCanvas, public IMenuHandler, public ICommandHandler {
 public:
  InfoBar(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
          IStyle style = IMultiCellCanvas::defaultStyle());
  // Writes the shown fields to the profile given to restore.
  ~InfoBar() override;

  // Places the fields the profile shows (the default layout without an
  // "infobar" application) and keeps the profile, not owned. 0.
  int restore(IProfile* profile);
  // A text longer than the field's limit is shown whole (the field widens).
  void setField(InfoBarField field, const std::string& text);
  void clearFields();
  // Ticks below 0 put the arm on tick 0, ticks of 100 or more on tick 99.
  void setMeter(std::int32_t tick);
  void resetMeter();
  void stepMeter();

 protected:
  bool makePopUpMenu(IMenuEvent& event) override;
  bool command(ICommandEvent& event) override;

 private:
  // By the number of an InfoBarField; none beyond the last.
  IEntryField* field(std::size_t index);
  bool isPlaced(const IWindow& window) const;

  IProgressIndicator meter_;
  IEntryField propertiesField_;
  IEntryField sizeField_;
  IEntryField timeField_;
  IEntryField driveSpaceField_;
  IEntryField dataPositionField_;
  IProfile* profile_ = nullptr;
  IPopUpMenu popupMenu_;
};
