/*
 * Builds Qt menus from the program's menu templates and keeps its own record of every item beside
 * the Qt actions. Menu bars and pop-up menus share this: their constructors call Tree::build,
 * which must run before items can be found or added. A chosen item looks itself up in the record
 * and posts a command to the owner window. Texts and check marks are answered from the record, not
 * from Qt, so each change has to reach both.
 */
#include "platform/ui/IMenu.h"

#include "platform/base/IException.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IResource.h"
#include "platform/ui/WindowLayer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <map>

// Each item with an id is held twice, in entries for lookup by id and in order for listing a menu
// from top to bottom. Separators appear only in order. The actions and submenus are Qt children of
// their containers, which delete them.
struct IMenu::Tree {
  struct Entry {
    QAction* action;
    QWidget* container;  // the menu or menu bar holding the item
    Item item;
    // The mark the program set last; it overrides what Qt shows after a click.
    bool checked = false;
  };
  QWidget* top = nullptr;  // QMenuBar or QMenu
  IWindow* owner = nullptr;
  std::map<unsigned long, QMenu*> submenus;  // by submenu item id
  std::map<unsigned long, Entry> entries;    // by item id
  std::map<QWidget*, std::vector<Item>> order;

  void build(unsigned long resourceId, QWidget* menu, IWindow* owner);
  QAction* addSeparatorTo(QWidget* container);
  QMenu* addSubmenuTo(QWidget* container, unsigned long id, const std::string& text);
  QAction* addItemTo(QWidget* container, unsigned long id, const std::string& text, bool systemCommand);
  QWidget* containerOf(unsigned long submenuId) const;
};

namespace {

void addTo(QWidget* container, QAction* action) { container->addAction(action); }

}  // namespace

IMenu::IMenu() : tree_(std::make_unique<Tree>()) {}

// Defined here because deleting the Tree needs its full definition.
IMenu::~IMenu() = default;

void IMenu::Tree::build(unsigned long resourceId, QWidget* menu, IWindow* owner) {
  const IMenuTemplate* resource = ui::findMenu(resourceId);
  // Thrown before top and owner are set, so a missing resource leaves the tree empty.
  if (!resource) throw IException("The program has no menu " + std::to_string(resourceId) + ".");
  top = menu;
  this->owner = owner;
  struct Builder {
    Tree& self;
    void add(QWidget* container, const IMenuItemTemplate* items, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        const IMenuItemTemplate& item = items[i];
        // Tested first, so an item with both the separator and the submenu style becomes a
        // separator. A submenu is filled completely by the recursive call before the next item of
        // its container is added.
        if (item.style & MIS_SEPARATOR) {
          self.addSeparatorTo(container);
        } else if (item.style & MIS_SUBMENU) {
          QMenu* submenu = self.addSubmenuTo(container, item.id, item.text);
          add(submenu, item.submenu, item.submenuCount);
        } else {
          self.addItemTo(container, item.id, item.text, (item.style & MIS_SYSCOMMAND) != 0);
        }
      }
    }
  } builder{*this};
  builder.add(menu, resource->items, resource->count);
}

QAction* IMenu::Tree::addSeparatorTo(QWidget* container) {
  auto* action = new QAction(container);
  action->setSeparator(true);
  addTo(container, action);
  order[container].push_back(Item{0, "", true, false, false});
  return action;
}

QMenu* IMenu::Tree::addSubmenuTo(QWidget* container, unsigned long id, const std::string& text) {
  auto* submenu = new QMenu(container);
  // Lets the submenu, a window of its own, take font and palette from its parent.
  submenu->setAttribute(Qt::WA_WindowPropagation);
  submenu->setTitle(ui::mnemonicText(text));
  addTo(container, submenu->menuAction());
  submenus[id] = submenu;
  Item item{id, text, false, true, false};
  // A submenu is also an entry, so setText and itemText work on its title. The text is kept as
  // given; only the action gets the mnemonicText form.
  entries[id] = Entry{submenu->menuAction(), container, item};
  order[container].push_back(item);
  return submenu;
}

QAction* IMenu::Tree::addItemTo(QWidget* container, unsigned long id, const std::string& text, bool systemCommand) {
  auto* action = new QAction(ui::mnemonicText(text), container);
  addTo(container, action);
  Item item{id, text, false, false, systemCommand};
  entries[id] = Entry{action, container, item};
  order[container].push_back(item);
  // The entry is looked up at each click, since checkItem may have changed the mark since the item
  // was made. With the action as context, the connection ends when the action is deleted.
  QObject::connect(action, &QAction::triggered, action, [this, id, action] {
    const auto found = entries.find(id);
    if (found == entries.end()) return;
    // Qt toggles a checkable item by itself; the program sets the marks.
    if (action->isCheckable()) action->setChecked(found->second.checked);
    // Posted, so the owner handles it after the menu has finished with the click. Without an owner
    // the choice has no effect.
    if (owner)
      WinPostMsg(owner->handle(), found->second.item.systemCommand ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
  });
  return action;
}

IMenu& IMenu::checkItem(unsigned long itemId, bool check) {
  const auto found = tree_->entries.find(itemId);
  if (found == tree_->entries.end()) return *this;
  found->second.checked = check;
  // Qt ignores setChecked on an action that is not checkable. Setting the mark does not emit
  // triggered, so no command is posted.
  found->second.action->setCheckable(true);
  found->second.action->setChecked(check);
  return *this;
}

bool IMenu::isItemChecked(unsigned long itemId) const {
  const auto found = tree_->entries.find(itemId);
  return found != tree_->entries.end() && found->second.checked;
}

IMenu& IMenu::setText(unsigned long itemId, const std::string& text) {
  const auto found = tree_->entries.find(itemId);
  if (found == tree_->entries.end()) return *this;
  found->second.item.text = text;
  found->second.action->setText(ui::mnemonicText(text));
  // The copy in order must follow, or items() would go on returning the old text.
  for (Item& item : tree_->order[found->second.container])
    if (item.id == itemId) item.text = text;
  return *this;
}

std::string IMenu::itemText(unsigned long itemId) const {
  const auto found = tree_->entries.find(itemId);
  return found == tree_->entries.end() ? std::string() : found->second.item.text;
}

bool IMenu::hasItem(unsigned long itemId) const { return tree_->entries.count(itemId) != 0; }

QWidget* IMenu::Tree::containerOf(unsigned long submenuId) const {
  // 0 stands for the menu itself. An unknown submenu raises an exception, whereas checkItem and
  // setText ignore an unknown item.
  if (submenuId == 0) return top;
  const auto found = submenus.find(submenuId);
  if (found == submenus.end())
    throw IException("The menu has no submenu " + std::to_string(submenuId) + ".");
  return found->second;
}

IMenu& IMenu::addSeparator(unsigned long intoSubmenuId) {
  tree_->addSeparatorTo(tree_->containerOf(intoSubmenuId));
  return *this;
}

IMenu& IMenu::addText(unsigned long newItemId, const std::string& text, unsigned long intoSubmenuId) {
  // Items added this way go to the end and post WM_COMMAND, never WM_SYSCOMMAND.
  tree_->addItemTo(tree_->containerOf(intoSubmenuId), newItemId, text, false);
  return *this;
}

std::vector<IMenu::Item> IMenu::items(unsigned long submenuId) const {
  const auto found = tree_->order.find(tree_->containerOf(submenuId));
  return found == tree_->order.end() ? std::vector<Item>() : found->second;
}

void IMenu::choose(unsigned long itemId) {
  const auto found = tree_->entries.find(itemId);
  if (found == tree_->entries.end() || found->second.item.submenu)
    throw IException("The menu has no item " + std::to_string(itemId) + " to choose.");
  // Takes the same path as a user's click, so the command is only posted when this returns, and a
  // disabled item does nothing. Submenus are refused above because they have no command.
  found->second.action->trigger();
}

IMenuBar::IMenuBar(unsigned long resourceId, IFrameWindow* frame) : frame_(frame) {
  auto* bar = new QMenuBar;
  tree_->build(resourceId, bar, frame);
  ui::initialize(*this, bar, frame, frame, IRectangle(), visible);
  if (frame) {
    // Relies on the frame's constructor having given its widget a QVBoxLayout. A layout's menu bar
    // is not one of its counted items, so the frame's insert positions do not shift.
    static_cast<QVBoxLayout*>(ui::widgetOf(*frame)->layout())->setMenuBar(bar);
    frame->menuBar_ = this;
  }
}

IMenuBar::~IMenuBar() {
  // Leaves the frame alone when another menu bar has taken this one's place. The frame is read
  // here, so it must still exist.
  if (frame_ && frame_->menuBar_ == this) frame_->menuBar_ = nullptr;
}

IPopUpMenu::IPopUpMenu(unsigned long resourceId, IWindow* owner) {
  auto* menu = new QMenu;
  tree_->build(resourceId, menu, owner);
  // The empty style leaves the menu hidden until show().
  ui::initialize(*this, menu, nullptr, owner, IRectangle(), IStyle());
}

IPopUpMenu& IPopUpMenu::show(const IPoint& position) {
  auto* menu = static_cast<QMenu*>(ui::widgetOf(*this));
  IWindow* anchor = owner();
  QPoint global(static_cast<int>(position.x()), static_cast<int>(position.y()));
  // The position is relative to the owner's widget, whose height toQt needs for the conversion.
  // Without an owner it is used as Qt screen coordinates, unchanged.
  if (anchor && ui::widgetOf(*anchor)) global = ui::widgetOf(*anchor)->mapToGlobal(ui::toQt(position, ui::widgetOf(*anchor)->height()));
  // Returns at once, without waiting for a choice; that arrives later as a posted command.
  menu->popup(global);
  return *this;
}

bool IPopUpMenu::isShowing() const { return ui::widgetOf(*this)->isVisible(); }
