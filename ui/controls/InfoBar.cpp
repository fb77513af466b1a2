/*
 * Lays out the meter and up to five entry fields in one row of cells, and moves fields in and out
 * of it while the program runs. The constructor places only the meter; fields appear once restore
 * has read the profile, and the pop-up menu's commands then toggle three of them. The menu's check
 * marks and the occupied cells describe the same state and are changed together. The destructor
 * reads the layout back from the cells, and saves it only if restore was given a profile.
 */
#include "ui/controls/InfoBar.h"

#include "platform/base/IException.h"
#include "platform/base/IProfile.h"
#include "resources/ResourceIds.h"
#include "ui/Look.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const application = "infobar";
constexpr unsigned long meterTicks = 100;
constexpr unsigned long lastTick = meterTicks - 1;
constexpr unsigned long meterColumn = 1;
constexpr unsigned long firstFieldColumn = 2;
constexpr unsigned long lastFieldColumn = 6;  // the meter and the five fields in one row
constexpr unsigned long row = 1;
// Marks a field without a menu entry; such a field can be shown only through its profile key.
constexpr unsigned long noMenuItem = 0;

// By the number of their InfoBarField, which is also the order of the keys in
// the profile.
struct FieldInfo {
  const char* key;
  unsigned long limit;
  unsigned long menuItem;
};
// The order must also match the array in field(), because one index picks the widget, its key and
// its limit.
constexpr FieldInfo fields[] = {
    {"properties", 25, ids::command::kInfoBarProperties}, {"size", 5, noMenuItem},
    {"time", 10, ids::command::kInfoBarTime},             {"drivespace", 15, ids::command::kInfoBarDriveSpace},
    {"dataposition", 5, noMenuItem},
};
constexpr std::size_t fieldCount = std::size(fields);

constexpr std::size_t indexOf(InfoBarField field) { return static_cast<std::size_t>(field); }

// A missing key counts as hidden. Only the first four characters are compared, so "true" with
// trailing text still shows the field, while "True" or an empty value does not.
bool showsTrue(const IProfile& profile, const char* key) {
  if (!profile.containsKeyName(key, application)) return false;
  return profile.elementWithKey(key, application).compare(0, 4, "true") == 0;
}

}  // namespace

InfoBar::InfoBar(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IMultiCellCanvas(id, parent, owner, rectangle, style),
      meter_(ids::window::kMeter, this, this, IRectangle(), meterTicks),
      propertiesField_(ids::window::kPropertiesField, this, this),
      sizeField_(ids::window::kSizeField, this, this),
      timeField_(ids::window::kTimeField, this, this),
      driveSpaceField_(ids::window::kDriveSpaceField, this, this),
      dataPositionField_(ids::window::kDataPositionField, this, this),
      popupMenu_(ids::menu::kInfoBar, this) {
  popupMenu_.setFont(look::boldDialogFont());
  meter_.enableNotification();
  for (std::size_t i = 0; i < fieldCount; ++i) field(i)->enableNotification();
  for (std::size_t i = 0; i < fieldCount; ++i) field(i)->setReadOnly();
  for (std::size_t i = 0; i < fieldCount; ++i) field(i)->setLimit(fields[i].limit);
  meter_.setMinimumSize(ISize(100, 10));
  meter_.setBackgroundColor(IColor::paleGray());
  for (std::size_t i = 0; i < fieldCount; ++i) field(i)->setBackgroundColor(IColor::paleGray());
  addToCell(&meter_, meterColumn, row);
  setColumnWidth(meterColumn, defaultCell().width(), true);
  IMenuHandler::handleEventsFor(this);
  ICommandHandler::handleEventsFor(this);
}

InfoBar::~InfoBar() {
  IMenuHandler::stopHandlingEventsFor(this);
  if (!profile_) return;
  try {
    // Every key is set to false first, so that only the fields found in a cell end up true. The
    // profile keeps which fields are shown, not their columns.
    for (const FieldInfo& info : fields) profile_->addOrReplaceElementWithKey(info.key, "false", application);
    for (unsigned long column = meterColumn; column <= lastFieldColumn; ++column)
      for (std::size_t i = 0; i < fieldCount; ++i)
        if (windowInCell(column, row) == field(i)) profile_->addOrReplaceElementWithKey(fields[i].key, "true", application);
  } catch (const IException&) {
    // A profile that cannot be written keeps its old layout.
  }
}

int InfoBar::restore(IProfile* profile) {
  profile_ = profile;
  if (!profile_) return 0;
  // The default layout is for a missing application only; one whose keys are all false leaves just
  // the meter.
  if (!profile_->containsApplication(application)) {
    addToCell(&propertiesField_, 2, row).addToCell(&driveSpaceField_, 3, row).addToCell(&timeField_, 4, row);
    for (InfoBarField shown : {InfoBarField::properties, InfoBarField::driveSpace, InfoBarField::time})
      popupMenu_.checkItem(fields[indexOf(shown)].menuItem);
    return 0;
  }
  unsigned long column = firstFieldColumn;
  // Shown fields close up from column 2 in table order: with only size and drivespace true, size
  // gets column 2 and drive space column 3.
  for (std::size_t i = 0; i < fieldCount; ++i) {
    if (!showsTrue(*profile_, fields[i].key)) continue;
    addToCell(field(i), column++, row);
    if (fields[i].menuItem != noMenuItem) popupMenu_.checkItem(fields[i].menuItem);
  }
  return 0;
}

void InfoBar::setField(InfoBarField selector, const std::string& text) {
  const std::size_t index = indexOf(selector);
  IEntryField* target = field(index);
  if (!target) return;
  // The fields are read-only: the limit only sizes the field, so a longer
  // text widens it rather than being cut.
  target->setLimit(std::max<unsigned long>(fields[index].limit, text.size()));
  // Set after the limit, so that the text fits: 8 characters in the size field raise its limit to
  // 8, and the next short text brings it back to 5.
  target->setText(text);
}

void InfoBar::clearFields() {
  for (std::size_t i = 0; i < fieldCount; ++i) setField(static_cast<InfoBarField>(i), "");
}

void InfoBar::setMeter(std::int32_t tick) {
  // Negative values are caught before the cast, which would turn -1 into a huge number and put the
  // arm on tick 99 instead of 0.
  meter_.moveArmToTick(tick < 0 ? 0 : std::min<unsigned long>(static_cast<unsigned long>(tick), lastTick));
}

void InfoBar::resetMeter() { meter_.moveArmToTick(0); }

// Stops at the end of the scale rather than wrapping: from 98 to 99, then 99 again.
void InfoBar::stepMeter() { meter_.moveArmToTick(std::min(meter_.armTickOffset() + 1, lastTick)); }

bool InfoBar::makePopUpMenu(IMenuEvent& event) {
  popupMenu_.show(event.mousePosition());
  return true;
}

bool InfoBar::command(ICommandEvent& event) {
  const unsigned long id = event.commandId();
  IEntryField* target = nullptr;
  if (id == ids::command::kInfoBarProperties) target = &propertiesField_;
  else if (id == ids::command::kInfoBarDriveSpace) target = &driveSpaceField_;
  else if (id == ids::command::kInfoBarTime) target = &timeField_;
  if (!target) return true;

  // The check mark decides: a checked item means the field is shown now, and this choice hides it.
  const bool show = !popupMenu_.isItemChecked(id);
  popupMenu_.checkItem(id, show);
  if (show) {
    // Column 1 is the meter's: the fields go into the first free column after it.
    for (unsigned long column = firstFieldColumn; column <= lastFieldColumn; ++column)
      if (!windowInCell(column, row)) {
        addToCell(target, column, row);
        break;
      }
  } else if (isPlaced(*target)) {
    removeFromCell(target);
  }
  return true;
}

IEntryField* InfoBar::field(std::size_t index) {
  IEntryField* all[] = {&propertiesField_, &sizeField_, &timeField_, &driveSpaceField_, &dataPositionField_};
  return index < fieldCount ? all[index] : nullptr;
}

bool InfoBar::isPlaced(const IWindow& window) const {
  for (unsigned long column = meterColumn; column <= lastFieldColumn; ++column)
    if (windowInCell(column, row) == &window) return true;
  return false;
}
