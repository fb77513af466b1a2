#pragma once

#include <cstddef>

// The records in which a program describes its menus, accelerator tables,
// bitmaps and icons, and the lookups through which it registers them with the
// window layer. The layer reads them when it builds a menu bar, a pop-up
// menu, an accelerator table, a bitmap or a frame's icon from a resource id;
// it knows no tables of its own. Constant data; any thread.

// Menu item styles and attributes, as a menu template stores them.
inline constexpr unsigned short MIS_TEXT = 0x0001;
inline constexpr unsigned short MIS_SEPARATOR = 0x0004;
inline constexpr unsigned short MIS_SUBMENU = 0x0010;
inline constexpr unsigned short MIS_SYSCOMMAND = 0x0040;  // chosen: WM_SYSCOMMAND instead of WM_COMMAND
inline constexpr unsigned short MIA_CHECKED = 0x2000;
inline constexpr unsigned short MIA_DISABLED = 0x4000;

struct IMenuItemTemplate {
  unsigned short style;      // MIS_ flags; a style without separator or submenu is a text item
  unsigned short attribute;  // MIA_ flags (as stored; see docs/platform/ui.md)
  unsigned long id;          // 0 for separators
  const char* text;          // "~" marks the mnemonic, "\t" starts the shortcut text
  const IMenuItemTemplate* submenu = nullptr;  // MIS_SUBMENU: its items
  std::size_t submenuCount = 0;
};

struct IMenuTemplate {
  unsigned long id;
  const IMenuItemTemplate* items;
  std::size_t count;
};

// Accelerator flags and virtual keys.
inline constexpr unsigned short AF_VIRTUALKEY = 0x0002;
inline constexpr unsigned short AF_SHIFT = 0x0008;
inline constexpr unsigned short AF_CONTROL = 0x0010;
inline constexpr unsigned short AF_ALT = 0x0020;

inline constexpr unsigned short VK_NEWLINE = 1;  // the main Enter key
inline constexpr unsigned short VK_ENTER = 2;    // the numeric keypad's Enter
inline constexpr unsigned short VK_SPACE = 3;
inline constexpr unsigned short VK_PAUSE = 4;
inline constexpr unsigned short VK_HOME = 5;
inline constexpr unsigned short VK_END = 6;
inline constexpr unsigned short VK_INSERT = 7;
inline constexpr unsigned short VK_ESC = 8;

struct IAccelEntry {
  unsigned short flags;  // AF_ flags
  unsigned short key;    // VK_ key
  unsigned short command;
};

struct IAccelTableTemplate {
  unsigned long id;
  const IAccelEntry* entries;
  std::size_t count;
};

// A bitmap or an icon in XPM form (16 colours); `large`, when present, is the
// picture for desktops 1024 pixels wide or more (a bitmap array).
struct IBitmapTemplate {
  unsigned long id;
  const char* const* xpm;
  const char* const* large = nullptr;
};

// The program's lookups by resource id; each gives none when the program has
// no such resource. A lookup left out finds nothing.
struct IResourceTables {
  const IMenuTemplate* (*findMenu)(unsigned long id) = nullptr;
  const IAccelTableTemplate* (*findAccelTable)(unsigned long id) = nullptr;
  const IBitmapTemplate* (*findBitmap)(unsigned long id) = nullptr;
  const IBitmapTemplate* (*findIcon)(unsigned long id) = nullptr;
};

// Registers the program's tables in place of those registered before (none
// at first), for what is built from a resource id afterwards. The program
// does it at start, before the first window; any thread.
void registerResourceTables(const IResourceTables& tables);
