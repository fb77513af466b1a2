#include "resources/Resources.h"

#include <iterator>

namespace resources {
namespace {

constexpr unsigned short text = MIS_TEXT;
constexpr unsigned short submenu = MIS_SUBMENU | MIS_TEXT;
// Some items carry the disabled attribute's value in their style word in
// place of the text style; they are shown and work like any other item.
constexpr unsigned short disabledStyle = MIA_DISABLED;
constexpr IMenuItemTemplate separator{MIS_SEPARATOR, MIA_DISABLED, 0, ""};

// Menu 15001, the main menu bar (code page 850 texts are plain ASCII here).
constexpr IMenuItemTemplate fileItems[] = {
    {text, 0, 15013, "~New"},
    {text, 0, 15014, "~Open"},
    separator,
    {submenu, 0, 15015, "~Convert", nullptr, 0},
    separator,
    {text, 0, 15030, "~Save"},
    {text, 0, 15031, "Save ~As"},
    {text, 0, 15032, "~Close"},
    separator,
    {text, 0, 15033, "E~xit"},
};
constexpr IMenuItemTemplate viewItems[] = {
    {text, 0, 15041, "~Waveform view"},
    {text, 0, 15042, "~Multitrack view"},
    {text, 0, 15043, "~Sequence view"},
};
constexpr IMenuItemTemplate editItems[] = {
    {text, 0, 15051, "~Cut"},
    {text, 0, 15052, "C~opy \t Ctrl+Ins"},
    {disabledStyle, 0, 15053, "~Paste"},
    {disabledStyle, 0, 15054, "Paste to New"},
    {disabledStyle, 0, 15055, "Copy to New"},
    separator,
    {text, 0, 15056, "Select entire wave \t Ctrl+A"},
};
constexpr IMenuItemTemplate controlItems[] = {
    {text, 0, 15061, "~Record \t Ctrl+Spacebar"},
    {text, 0, 15062, "~Play \t Spacebar"},
    {text, 0, 15063, "Re~wind \t Home"},
    {text, 0, 15064, "~Fast Forward \t End"},
    {text, 0, 15065, "~Stop \t Enter"},
    {disabledStyle, 0, 15066, "~Pause \t Pause"},
};
constexpr IMenuItemTemplate optionsItems[] = {
    {text, 0, 15071, "~Loop Mode"},
    separator,
    {text, 0, 15080, "~Settings"},
};
constexpr IMenuItemTemplate helpItems[] = {
    {MIS_SYSCOMMAND | MIS_TEXT, 0, 32787, "Help ~Index"},
    {MIS_SYSCOMMAND | MIS_TEXT, 0, 32788, "~General Help"},
    {text, 0, 15101, "~Using Help"},
    separator,
    {text, 0, 15105, "~Product Information"},
};
constexpr IMenuItemTemplate mainMenu[] = {
    {submenu, 0, 15002, "~File", fileItems, std::size(fileItems)},
    {submenu, 0, 15040, "~View", viewItems, std::size(viewItems)},
    {submenu, 0, 15050, "~Edit", editItems, std::size(editItems)},
    {submenu, 0, 15060, "~Control", controlItems, std::size(controlItems)},
    {submenu, 0, 15070, "~Options", optionsItems, std::size(optionsItems)},
    {submenu, 0, 15100, "~Help", helpItems, std::size(helpItems)},
};

// Menu 15006: part of the resources, shown by nothing.
constexpr IMenuItemTemplate trackMenu[] = {
    {text, 0, 15007, "~Loop"},
    {text, 0, 15008, "~Mute"},
    {text, 0, 15009, "~Volume"},
};

// Menu 15795, the control canvas's pop-up menu.
constexpr IMenuItemTemplate timeFormatItems[] = {
    {text, 0, 15796, "~Compact Disc 75 fps:"},
    {text, 0, 15800, "Smpte 2~4 fps"},
    {text, 0, 15799, "Smpte 2~5 fps"},
    {text, 0, 15797, "Smpte 3~0 fps"},
    {text, 0, 15802, "~Hours/Mins/Seconds"},
};
constexpr IMenuItemTemplate zoomItems[] = {
    {text, 0, 15771, "Zoom ~Center"},
    {text, 0, 15772, "Zoom ~Out"},
    {text, 0, 15773, "Zoom Out ~Full"},
    {text, 0, 15774, "Zoom ~Selection"},
    {text, 0, 15775, "Zoom ~Left"},
    {text, 0, 15776, "Zoom ~Right"},
};
constexpr IMenuItemTemplate controlCanvasMenu[] = {
    {submenu, 0, 15794, "~Display Time Format", timeFormatItems, std::size(timeFormatItems)},
    {submenu, 0, 15803, "~Zoom", zoomItems, std::size(zoomItems)},
};

// Menu 16034, the track panel's pop-up menu.
constexpr IMenuItemTemplate trackPanelMenu[] = {
    {text, 0, 16035, "~Open"},
    {text, 0, 16036, "~Close"},
};

// Menu 16115, the info bar's pop-up menu.
constexpr IMenuItemTemplate infoBarMenu[] = {
    {text, 0, 16116, "Properties"},
    {text, 0, 16117, "Drive Space"},
    {text, 0, 16118, "Time"},
};

constexpr IMenuTemplate menus[] = {
    {15001, mainMenu, std::size(mainMenu)},
    {15006, trackMenu, std::size(trackMenu)},
    {15795, controlCanvasMenu, std::size(controlCanvasMenu)},
    {16034, trackPanelMenu, std::size(trackPanelMenu)},
    {16115, infoBarMenu, std::size(infoBarMenu)},
};

// Accelerator table 15001; every other shortcut text of the menus has no key.
constexpr IAccelEntry mainAccelerators[] = {
    {AF_VIRTUALKEY, VK_SPACE, 15062},
    {AF_VIRTUALKEY, VK_ENTER, 15065},
    {AF_VIRTUALKEY, VK_PAUSE, 15066},
    {AF_VIRTUALKEY | AF_CONTROL, VK_SPACE, 15061},
    {AF_VIRTUALKEY, VK_HOME, 15063},
};

constexpr IAccelTableTemplate accelTables[] = {
    {15001, mainAccelerators, std::size(mainAccelerators)},
};

}  // namespace

const IMenuTemplate* findMenu(unsigned long id) {
  for (const IMenuTemplate& menu : menus)
    if (menu.id == id) return &menu;
  return nullptr;
}

const IAccelTableTemplate* findAccelTable(unsigned long id) {
  for (const IAccelTableTemplate& table : accelTables)
    if (table.id == id) return &table;
  return nullptr;
}

}  // namespace resources
