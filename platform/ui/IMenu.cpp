#include "platform/ui/IMenu.h"

#include "platform/base/IException.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IResource.h"
#include "platform/ui/WindowLayer.h"
#include "resources/Resources.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <map>

struct IMenu::Tree {
  struct Entry {
    QAction* action;
    QWidget* container;  // the menu or menu bar holding the item
    Item item;
    bool checked = false;
  };
  QWidget* top = nullptr;  // QMenuBar or QMenu
  IWindow* owner = nullptr;
  std::map<unsigned long, QMenu*> submenus;  // by submenu item id
  std::map<unsigned long, Entry> entries;    // by item id
  std::map<QWidget*, std::vector<Item>> order;
};

namespace {

void addTo(QWidget* container, QAction* action) { container->addAction(action); }

}  // namespace

IMenu::IMenu() : tree_(std::make_unique<Tree>()) {}

IMenu::~IMenu() = default;

void IMenu::build(unsigned long resourceId, QWidget* menu, IWindow* owner) {
  const IMenuTemplate* resource = resources::findMenu(resourceId);
  if (!resource) throw IException("The program has no menu " + std::to_string(resourceId) + ".");
  tree_->top = menu;
  tree_->owner = owner;
  struct Builder {
    IMenu& self;
    void add(QWidget* container, const IMenuItemTemplate* items, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        const IMenuItemTemplate& item = items[i];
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

QAction* IMenu::addSeparatorTo(QWidget* container) {
  auto* action = new QAction(container);
  action->setSeparator(true);
  addTo(container, action);
  tree_->order[container].push_back(Item{0, "", true, false, false});
  return action;
}

QMenu* IMenu::addSubmenuTo(QWidget* container, unsigned long id, const std::string& text) {
  auto* submenu = new QMenu(container);
  submenu->setAttribute(Qt::WA_WindowPropagation);
  submenu->setTitle(ui::mnemonicText(text));
  addTo(container, submenu->menuAction());
  tree_->submenus[id] = submenu;
  Item item{id, text, false, true, false};
  tree_->entries[id] = Tree::Entry{submenu->menuAction(), container, item};
  tree_->order[container].push_back(item);
  return submenu;
}

QAction* IMenu::addItemTo(QWidget* container, unsigned long id, const std::string& text, bool systemCommand) {
  auto* action = new QAction(ui::mnemonicText(text), container);
  addTo(container, action);
  Item item{id, text, false, false, systemCommand};
  tree_->entries[id] = Tree::Entry{action, container, item};
  tree_->order[container].push_back(item);
  QObject::connect(action, &QAction::triggered, action, [this, id, action] {
    const auto found = tree_->entries.find(id);
    if (found == tree_->entries.end()) return;
    // Qt toggles a checkable item by itself; the program sets the marks.
    if (action->isCheckable()) action->setChecked(found->second.checked);
    if (tree_->owner)
      WinPostMsg(tree_->owner->handle(), found->second.item.systemCommand ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
  });
  return action;
}

IMenu& IMenu::checkItem(unsigned long itemId, bool check) {
  const auto found = tree_->entries.find(itemId);
  if (found == tree_->entries.end()) return *this;
  found->second.checked = check;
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
  for (Item& item : tree_->order[found->second.container])
    if (item.id == itemId) item.text = text;
  return *this;
}

std::string IMenu::itemText(unsigned long itemId) const {
  const auto found = tree_->entries.find(itemId);
  return found == tree_->entries.end() ? std::string() : found->second.item.text;
}

bool IMenu::hasItem(unsigned long itemId) const { return tree_->entries.count(itemId) != 0; }

QWidget* IMenu::containerOf(unsigned long submenuId) const {
  if (submenuId == 0) return tree_->top;
  const auto found = tree_->submenus.find(submenuId);
  if (found == tree_->submenus.end())
    throw IException("The menu has no submenu " + std::to_string(submenuId) + ".");
  return found->second;
}

IMenu& IMenu::addSeparator(unsigned long intoSubmenuId) {
  addSeparatorTo(containerOf(intoSubmenuId));
  return *this;
}

IMenu& IMenu::addText(unsigned long newItemId, const std::string& text, unsigned long intoSubmenuId) {
  addItemTo(containerOf(intoSubmenuId), newItemId, text, false);
  return *this;
}

std::vector<IMenu::Item> IMenu::items(unsigned long submenuId) const {
  const auto found = tree_->order.find(containerOf(submenuId));
  return found == tree_->order.end() ? std::vector<Item>() : found->second;
}

void IMenu::choose(unsigned long itemId) {
  const auto found = tree_->entries.find(itemId);
  if (found == tree_->entries.end() || found->second.item.submenu)
    throw IException("The menu has no item " + std::to_string(itemId) + " to choose.");
  found->second.action->trigger();
}

IMenuBar::IMenuBar(unsigned long resourceId, IFrameWindow* frame) : frame_(frame) {
  auto* bar = new QMenuBar;
  build(resourceId, bar, frame);
  initialize(bar, frame, frame, IRectangle(), visible);
  if (frame) {
    static_cast<QVBoxLayout*>(frame->widget()->layout())->setMenuBar(bar);
    frame->menuBar_ = this;
  }
}

IMenuBar::~IMenuBar() {
  if (frame_ && frame_->menuBar_ == this) frame_->menuBar_ = nullptr;
}

IPopUpMenu::IPopUpMenu(unsigned long resourceId, IWindow* owner) {
  auto* menu = new QMenu;
  build(resourceId, menu, owner);
  initialize(menu, nullptr, owner, IRectangle(), IStyle());
}

IPopUpMenu& IPopUpMenu::show(const IPoint& position) {
  auto* menu = static_cast<QMenu*>(widget());
  IWindow* anchor = owner();
  QPoint global(static_cast<int>(position.x()), static_cast<int>(position.y()));
  if (anchor && anchor->widget()) global = anchor->widget()->mapToGlobal(ui::toQt(position, anchor->widget()->height()));
  menu->popup(global);
  return *this;
}

bool IPopUpMenu::isShowing() const { return widget()->isVisible(); }
