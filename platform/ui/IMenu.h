#pragma once

#include "platform/base/IWindow.h"

#include <memory>
#include <string>
#include <vector>

class IFrameWindow;

// A menu built from a menu resource of the program. Choosing an item posts
// WM_COMMAND with the item's id to the menu's owner (WM_SYSCOMMAND for
// MIS_SYSCOMMAND items). Check marks change only through checkItem, never by
// choosing an item. Window thread.
class IMenu : public IWindow {
 public:
  struct Item {
    unsigned long id;  // 0 for separators
    std::string text;  // as stored: "~" mnemonic, "\t" shortcut text
    bool separator;
    bool submenu;
    bool systemCommand;
  };

  ~IMenu() override;

  IMenu& checkItem(unsigned long itemId, bool check = true);
  IMenu& uncheckItem(unsigned long itemId) { return checkItem(itemId, false); }
  bool isItemChecked(unsigned long itemId) const;
  IMenu& setText(unsigned long itemId, const std::string& text);
  std::string itemText(unsigned long itemId) const;
  bool hasItem(unsigned long itemId) const;
  // Appended at the end of a submenu (0: the menu itself).
  IMenu& addSeparator(unsigned long intoSubmenuId = 0);
  IMenu& addText(unsigned long newItemId, const std::string& text, unsigned long intoSubmenuId = 0);
  // The items of a submenu (0: the menu itself), in order.
  std::vector<Item> items(unsigned long submenuId = 0) const;

  // For the test seam: chooses the item as a person would.
  void choose(unsigned long itemId);

 protected:
  IMenu();
  // The menu's widgets and items, built from the resource by the menu bar
  // and the pop-up menu (see IMenu.cpp).
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

// The menu bar of a frame, shown above its tool bars.
class IMenuBar : public IMenu {
 public:
  // Raises IException when the resources have no such menu.
  IMenuBar(unsigned long resourceId, IFrameWindow* frame);
  ~IMenuBar() override;

 private:
  IFrameWindow* frame_;
};

// A pop-up menu; its owner receives the commands.
class IPopUpMenu : public IMenu {
 public:
  IPopUpMenu(unsigned long resourceId, IWindow* owner);
  // Shows the menu at a position in the owner (lower-left origin) and
  // returns at once; the choice arrives later as a command.
  IPopUpMenu& show(const IPoint& position);
  bool isShowing() const;
};
