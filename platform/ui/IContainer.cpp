/*
 * Shows program-owned row objects as lines of a QTreeWidget, with each column supplying the text
 * for a row. Row i of objects_ and top-level item i of the tree stand for the same object, and
 * lookups go from one to the other by that index, so both must change together. Selection is kept
 * in the tree alone. Rows and container point at each other, and whichever is destroyed first
 * undoes the link.
 */
#include "platform/ui/IContainer.h"

#include "platform/base/IException.h"
#include "platform/ui/WindowLayer.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The cast holds because the constructor gives the control a QTreeWidget as its widget.
QTreeWidget* treeOf(const IContainerControl* container) { return static_cast<QTreeWidget*>(ui::widgetOf(*container)); }

}  // namespace

ICnrObj::~ICnrObj() {
  // removeObject only unlinks the row and never deletes it, so calling it from the destructor is
  // sound.
  if (container_) container_->removeObject(this);
}

IContainerControl::IContainerControl(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                                     IStyle style)
    : IWindow(id) {
  if (!QCoreApplication::instance()) throw IException("A window needs the application object.");
  auto* tree = new QTreeWidget;
  tree->setRootIsDecorated(false);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  // A new QTreeWidget has one column already; starting from 0 keeps its columns in step with
  // columns_.
  tree->setColumnCount(0);
  tree->header()->setStretchLastSection(false);
  ui::initialize(*this, tree, parent, owner, rectangle, style);
}

IContainerControl::~IContainerControl() {
  const std::vector<ICnrObj*> rows = objects_;
  objects_.clear();
  for (ICnrObj* row : rows) {
    // Cleared before the delete, so that the row's destructor does not call back into a container
    // that is going away.
    row->container_ = nullptr;
    delete row;
  }
}

// Heading and width are copied into the tree now, so changing them on the column later does not
// alter the view. Rows already present are refreshed to fill the new column.
IContainerControl& IContainerControl::addColumn(IContainerColumn* column) {
  if (!column) return *this;
  columns_.push_back(column);
  QTreeWidget* tree = treeOf(this);
  const int index = static_cast<int>(columns_.size()) - 1;
  tree->setColumnCount(index + 1);
  QTreeWidgetItem* header = tree->headerItem();
  header->setText(index, ui::qtText(column->headingText()));
  header->setTextAlignment(index, Qt::AlignLeft | Qt::AlignVCenter);
  tree->setColumnWidth(index, static_cast<int>(column->displayWidth()));
  for (unsigned long row = 0; row < objects_.size(); ++row) refreshRow(row);
  return *this;
}

IContainerControl& IContainerControl::addObject(ICnrObj* object) {
  if (!object) return *this;
  // A row is in one container at a time. Adding one that is already here moves it to the end.
  if (object->container_) object->container_->removeObject(object);
  object->container_ = this;
  objects_.push_back(object);
  treeOf(this)->addTopLevelItem(new QTreeWidgetItem);
  // Comes last, as it needs both the entry in objects_ and its tree item.
  refreshRow(static_cast<unsigned long>(objects_.size() - 1));
  return *this;
}

IContainerControl& IContainerControl::removeObject(ICnrObj* object) {
  auto found = std::find(objects_.begin(), objects_.end(), object);
  if (found == objects_.end()) return *this;
  // takeTopLevelItem hands the item over to the caller, so it is deleted here. The index comes
  // from the iterator, which the erase below invalidates.
  delete treeOf(this)->takeTopLevelItem(static_cast<int>(found - objects_.begin()));
  objects_.erase(found);
  object->container_ = nullptr;
  return *this;
}

unsigned long IContainerControl::objectCount() const { return static_cast<unsigned long>(objects_.size()); }

ICnrObj* IContainerControl::objectAt(unsigned long index) const {
  return index < objects_.size() ? objects_[index] : nullptr;
}

IContainerControl& IContainerControl::setSelected(ICnrObj* object, bool selected) {
  auto found = std::find(objects_.begin(), objects_.end(), object);
  if (found == objects_.end()) return *this;
  QTreeWidgetItem* item = treeOf(this)->topLevelItem(static_cast<int>(found - objects_.begin()));
  // In single selection mode, making an item current also selects it and deselects the previous
  // one.
  if (selected) treeOf(this)->setCurrentItem(item);
  else item->setSelected(false);
  return *this;
}

bool IContainerControl::isSelected(const ICnrObj* object) const {
  auto found = std::find(objects_.begin(), objects_.end(), object);
  if (found == objects_.end()) return false;
  return treeOf(this)->topLevelItem(static_cast<int>(found - objects_.begin()))->isSelected();
}

// Asks the tree itself, so a selection the user made by mouse or keyboard counts too.
ICnrObj* IContainerControl::selectedObject() const {
  QTreeWidget* tree = treeOf(this);
  for (unsigned long i = 0; i < objects_.size(); ++i)
    if (tree->topLevelItem(static_cast<int>(i))->isSelected()) return objects_[i];
  return nullptr;
}

// The tree holds copies of the texts, taken when a row or column is added; a field changed
// afterwards does not show by itself. The index must be that of an existing row, as it is not
// checked.
void IContainerControl::refreshRow(unsigned long index) {
  QTreeWidgetItem* item = treeOf(this)->topLevelItem(static_cast<int>(index));
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    item->setText(static_cast<int>(c), ui::qtText(columns_[c]->textOf(*objects_[index])));
    item->setTextAlignment(static_cast<int>(c), Qt::AlignLeft | Qt::AlignVCenter);
  }
}
