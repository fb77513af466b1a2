/*
 * Holds the program's menus and its accelerator table as constant data and finds them by id. The
 * data is built from the bottom up: item lists come first, then the menus whose submenu items
 * point to those lists, then the table that gives each menu its id, so a list must be defined
 * above whatever refers to it. Menu items and accelerator keys carry the same command ids, which
 * is how a key and a menu choice lead to the same action.
 */
#include "resources/Resources.h"

#include "resources/ResourceIds.h"

#include <iterator>

namespace resources {
namespace {

namespace accelerators = ids::accelerators;
namespace command = ids::command;
namespace menu = ids::menu;

constexpr unsigned short text = MIS_TEXT;
// Both bits are needed: one says that the item opens a list, the other that its label is text.
constexpr unsigned short submenu = MIS_SUBMENU | MIS_TEXT;
// Some items carry the disabled attribute's value in their style word in
// place of the text style; they are shown and work like any other item.
constexpr unsigned short disabledStyle = MIA_DISABLED;
// Copied by value into each list that uses it. Its id 0 matches none of the command ids, but it
// still counts as an item: the File list has ten entries, three of them separators.
constexpr IMenuItemTemplate separator{MIS_SEPARATOR, MIA_DISABLED, 0, ""};

// Menu 15001, the main menu bar (code page 850 texts are plain ASCII here).
constexpr IMenuItemTemplate fileItems[] = {
    {text, 0, command::kFileNew, "~New"},
    {text, 0, command::kFileOpen, "~Open"},
    separator,
    {submenu, 0, command::kFileConvert, "~Convert", nullptr, 0},
    separator,
    {text, 0, command::kFileSave, "~Save"},
    {text, 0, command::kFileSaveAs, "Save ~As"},
    {text, 0, command::kFileClose, "~Close"},
    separator,
    {text, 0, command::kFileExit, "E~xit"},
};
constexpr IMenuItemTemplate viewItems[] = {
    {text, 0, command::kViewWaveform, "~Waveform view"},
    {text, 0, command::kViewMultitrack, "~Multitrack view"},
    {text, 0, command::kViewSequence, "~Sequence view"},
};
// What follows the tab is only part of the label and makes no key work. A working key needs its
// own row in mainAccelerators with the same command id.
constexpr IMenuItemTemplate editItems[] = {
    {text, 0, command::kEditCut, "~Cut"},
    {text, 0, command::kEditCopy, "C~opy \t Ctrl+Ins"},
    {disabledStyle, 0, command::kEditPaste, "~Paste"},
    {disabledStyle, 0, command::kEditPasteToNew, "Paste to New"},
    {disabledStyle, 0, command::kEditCopyToNew, "Copy to New"},
    separator,
    {text, 0, command::kEditSelectAll, "Select entire wave \t Ctrl+A"},
};
// The key names here and the rows of mainAccelerators are not linked by anything, so a changed key
// has to be changed in both places.
constexpr IMenuItemTemplate controlItems[] = {
    {text, 0, command::kControlRecord, "~Record \t Ctrl+Spacebar"},
    {text, 0, command::kControlPlay, "~Play \t Spacebar"},
    {text, 0, command::kControlRewind, "Re~wind \t Home"},
    {text, 0, command::kControlFastForward, "~Fast Forward \t End"},
    {text, 0, command::kControlStop, "~Stop \t Enter"},
    {disabledStyle, 0, command::kControlPause, "~Pause \t Pause"},
};
constexpr IMenuItemTemplate optionsItems[] = {
    {text, 0, command::kOptionsLoopMode, "~Loop Mode"},
    separator,
    {text, 0, command::kOptionsSettings, "~Settings"},
};
// In Presentation Manager, MIS_SYSCOMMAND makes an item arrive as a system command (WM_SYSCOMMAND)
// and not as WM_COMMAND, so the first two items need a different handler from the rest.
constexpr IMenuItemTemplate helpItems[] = {
    {MIS_SYSCOMMAND | MIS_TEXT, 0, command::kHelpIndex, "Help ~Index"},
    {MIS_SYSCOMMAND | MIS_TEXT, 0, command::kHelpGeneral, "~General Help"},
    {text, 0, command::kHelpUsing, "~Using Help"},
    separator,
    {text, 0, command::kHelpProductInformation, "~Product Information"},
};
// std::size takes each count from the list itself, so adding an item needs no change here. A list
// can also be absent: Convert in the File menu is a submenu with a null pointer and count 0, so
// code that walks the items must go by the count.
constexpr IMenuItemTemplate mainMenu[] = {
    {submenu, 0, command::kFileMenu, "~File", fileItems, std::size(fileItems)},
    {submenu, 0, command::kViewMenu, "~View", viewItems, std::size(viewItems)},
    {submenu, 0, command::kEditMenu, "~Edit", editItems, std::size(editItems)},
    {submenu, 0, command::kControlMenu, "~Control", controlItems, std::size(controlItems)},
    {submenu, 0, command::kOptionsMenu, "~Options", optionsItems, std::size(optionsItems)},
    {submenu, 0, command::kHelpMenu, "~Help", helpItems, std::size(helpItems)},
};

// Menu 15006: part of the resources, shown by nothing.
constexpr IMenuItemTemplate trackMenu[] = {
    {text, 0, command::kTrackLoop, "~Loop"},
    {text, 0, command::kTrackMute, "~Mute"},
    {text, 0, command::kTrackVolume, "~Volume"},
};

// Menu 15795, the control canvas's pop-up menu.
constexpr IMenuItemTemplate timeFormatItems[] = {
    {text, 0, command::kTimeFormatCompactDisc, "~Compact Disc 75 fps:"},
    {text, 0, command::kTimeFormatSmpte24, "Smpte 2~4 fps"},
    {text, 0, command::kTimeFormatSmpte25, "Smpte 2~5 fps"},
    {text, 0, command::kTimeFormatSmpte30, "Smpte 3~0 fps"},
    {text, 0, command::kTimeFormatHoursMinutesSeconds, "~Hours/Mins/Seconds"},
};
// The ids run from 15771 to 15776 in the same order as the zoom bitmaps 11 to 16.
constexpr IMenuItemTemplate zoomItems[] = {
    {text, 0, command::kZoomCenter, "Zoom ~Center"},
    {text, 0, command::kZoomOut, "Zoom ~Out"},
    {text, 0, command::kZoomOutFull, "Zoom Out ~Full"},
    {text, 0, command::kZoomSelection, "Zoom ~Selection"},
    {text, 0, command::kZoomLeft, "Zoom ~Left"},
    {text, 0, command::kZoomRight, "Zoom ~Right"},
};
// Neither entry is a command to carry out; both only open a list, and the choices come from the
// items inside.
constexpr IMenuItemTemplate controlCanvasMenu[] = {
    {submenu, 0, command::kTimeFormatMenu, "~Display Time Format", timeFormatItems, std::size(timeFormatItems)},
    {submenu, 0, command::kZoomMenu, "~Zoom", zoomItems, std::size(zoomItems)},
};

// Menu 16034, the track panel's pop-up menu.
constexpr IMenuItemTemplate trackPanelMenu[] = {
    {text, 0, command::kTrackPanelOpen, "~Open"},
    {text, 0, command::kTrackPanelClose, "~Close"},
};

// Menu 16115, the info bar's pop-up menu.
constexpr IMenuItemTemplate infoBarMenu[] = {
    {text, 0, command::kInfoBarProperties, "Properties"},
    {text, 0, command::kInfoBarDriveSpace, "Drive Space"},
    {text, 0, command::kInfoBarTime, "Time"},
};

// findMenu sees only the menus listed here, so a new menu needs a row as well as its item list.
constexpr IMenuTemplate menus[] = {
    {menu::kMain, mainMenu, std::size(mainMenu)},
    {menu::kTrack, trackMenu, std::size(trackMenu)},
    {menu::kControlCanvas, controlCanvasMenu, std::size(controlCanvasMenu)},
    {menu::kTrackPanel, trackPanelMenu, std::size(trackPanelMenu)},
    {menu::kInfoBar, infoBarMenu, std::size(infoBarMenu)},
};

// Accelerator table 15001; every other shortcut text of the menus has no key.
constexpr IAccelEntry mainAccelerators[] = {
    {AF_VIRTUALKEY, VK_SPACE, command::kControlPlay},
    {AF_VIRTUALKEY, VK_ENTER, command::kControlStop},
    {AF_VIRTUALKEY, VK_PAUSE, command::kControlPause},
    {AF_VIRTUALKEY | AF_CONTROL, VK_SPACE, command::kControlRecord},
    {AF_VIRTUALKEY, VK_HOME, command::kControlRewind},
};

// The id 15001 is also the main menu's; the two do not clash because each kind of resource has its
// own table and its own lookup.
constexpr IAccelTableTemplate accelTables[] = {
    {accelerators::kMain, mainAccelerators, std::size(mainAccelerators)},
};

}  // namespace

// Returns a pointer into the constant table, valid for the whole run and not to be freed.
const IMenuTemplate* findMenu(unsigned long id) {
  // Inside the loop "menu" is the current row and hides the namespace alias of that name. It is a
  // reference, so the address returned is that of the table's row and not of a local copy.
  for (const IMenuTemplate& menu : menus)
    if (menu.id == id) return &menu;
  // Reached for an id that is no menu's, including the id of a submenu such as 15002, which exists
  // only as an item of the main menu.
  return nullptr;
}

// Works like findMenu, over the accelerator tables; 15001 is the one id that gives a result.
const IAccelTableTemplate* findAccelTable(unsigned long id) {
  for (const IAccelTableTemplate& table : accelTables)
    if (table.id == id) return &table;
  return nullptr;
}

}  // namespace resources
