/*
 * Lays out child windows with Qt grid layouts, either in cells the caller picks or in decks filled
 * in child order. Each canvas keeps its own record of children and settings behind a private
 * struct, and a change to that record ends in relayout, which brings the QGridLayout into line
 * with it. The cell canvas places widgets when a cell is assigned and relayout sets only line
 * sizes and stretches; the deck canvas takes its widgets out and places them anew each time. Cells
 * count from 1 here and from 0 in Qt, so indexes shift by one at that border.
 */
#include "platform/ui/ICanvas.h"

#include "platform/base/IException.h"
#include "platform/ui/WindowLayer.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <map>

namespace {

// Qt cannot make a widget before its application object exists, so both constructors call this
// before their first widget and raise an exception instead.
void requireApplication() {
  if (!QCoreApplication::instance()) throw IException("A window needs the application object.");
}

// A set canvas's widget: draws the group frame and title.
class SetCanvasWidget : public QWidget {
 public:
  QString title;

  // Zero without a title, so relayout can add it to the top margin unconditionally.
  int titleHeight() const { return title.isEmpty() ? 0 : fontMetrics().height(); }
  // The title with the gaps the frame leaves around it, so a titled group is
  // never narrower than its title.
  int titleWidth() const { return title.isEmpty() ? 0 : fontMetrics().horizontalAdvance(title) + 18; }

  // expandedTo takes the larger value per direction, so the title can only widen the hint; the
  // height of 0 leaves the layout's own height alone.
  QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(QSize(titleWidth(), 0)); }
  QSize minimumSizeHint() const override { return QWidget::minimumSizeHint().expandedTo(QSize(titleWidth(), 0)); }

 protected:
  // The order matters: the frame is drawn whole, a background patch then cuts the gap into its top
  // line, and the text goes into the gap.
  void paintEvent(QPaintEvent*) override {
    if (title.isEmpty()) return;
    QPainter painter(this);
    const int half = titleHeight() / 2;
    painter.setPen(palette().color(QPalette::Mid));
    // The top line runs through the middle of the title. drawRect paints its right and bottom
    // lines one pixel outside the rectangle, hence the -1 on those sides.
    painter.drawRect(rect().adjusted(0, half, -1, -1));
    // Three pixels of gap on each side of the text: a title 100 wide clears x from 6 to 112 and is
    // drawn from 9 to 109. titleWidth then asks for 118, which leaves 6 pixels of line after the
    // gap.
    const int textWidth = fontMetrics().horizontalAdvance(title) + 6;
    painter.fillRect(QRect(6, 0, textWidth, titleHeight()), palette().color(backgroundRole()));
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRect(9, 0, textWidth, titleHeight()), Qt::AlignLeft | Qt::AlignVCenter, title);
  }
};

}  // namespace

// The windows are not owned here, and the layout belongs to the canvas's widget. A window has at
// most one entry in cells, because addToCell removes the old one first.
struct IMultiCellCanvas::Grid {
  struct Cell {
    IWindow* window;
    unsigned long column, row, columnSpan, rowSpan;
  };
  QGridLayout* layout = nullptr;
  std::vector<Cell> cells;
  std::map<unsigned long, std::pair<long, bool>> columns, rows;  // set sizes and expandability
  // How many Qt columns and rows the last relayout set, so that the next one can also reset those
  // no longer in use.
  int laidColumns = 0, laidRows = 0;
};

IMultiCellCanvas::IMultiCellCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                                   IStyle style)
    : IWindow(id), grid_(std::make_unique<Grid>()) {
  requireApplication();
  auto* widget = new QWidget;
  grid_->layout = new QGridLayout(widget);
  grid_->layout->setContentsMargins(0, 0, 0, 0);
  grid_->layout->setSpacing(0);
  ui::initialize(*this, widget, parent, owner, rectangle, style);
}

// Defined here because unique_ptr needs the complete Grid to delete it.
IMultiCellCanvas::~IMultiCellCanvas() = default;

// A new child counts as not placed until addToCell gives it a cell.
void IMultiCellCanvas::childAdded(IWindow* child) { ui::setPlaced(*child, false); }

// A child that was in no cell leaves the grid unchanged, so the layout is only redone when an
// entry was really erased.
void IMultiCellCanvas::childRemoved(IWindow* child) {
  auto& cells = grid_->cells;
  const auto before = cells.size();
  cells.erase(std::remove_if(cells.begin(), cells.end(), [child](const Grid::Cell& c) { return c.window == child; }),
              cells.end());
  if (cells.size() != before) {
    if (ui::widgetOf(*child)) grid_->layout->removeWidget(ui::widgetOf(*child));
    relayout();
  }
}

// A null window, one without a widget, or a column or row of 0 is ignored, while a window with
// another parent raises an exception. Both checks come before the old cell is given up, so a
// refused call changes nothing. A span of 0 counts as 1.
IMultiCellCanvas& IMultiCellCanvas::addToCell(IWindow* window, unsigned long column, unsigned long row,
                                              unsigned long columnSpan, unsigned long rowSpan) {
  if (!window || !ui::widgetOf(*window) || column == 0 || row == 0) return *this;
  if (ui::widgetOf(*window)->parentWidget() != ui::widgetOf(*this)) throw IException("Only a child window goes into a canvas cell.");
  removeFromCell(window);
  grid_->cells.push_back({window, column, row, std::max(1UL, columnSpan), std::max(1UL, rowSpan)});
  grid_->layout->addWidget(ui::widgetOf(*window), static_cast<int>(row - 1), static_cast<int>(column - 1),
                           static_cast<int>(std::max(1UL, rowSpan)), static_cast<int>(std::max(1UL, columnSpan)));
  ui::setPlaced(*window, true);
  relayout();
  return *this;
}

// The window is looked up by address before it is used, so null or a window in no cell does
// nothing.
IMultiCellCanvas& IMultiCellCanvas::removeFromCell(IWindow* window) {
  auto& cells = grid_->cells;
  auto found = std::find_if(cells.begin(), cells.end(), [window](const Grid::Cell& c) { return c.window == window; });
  if (found == cells.end()) return *this;
  cells.erase(found);
  grid_->layout->removeWidget(ui::widgetOf(*window));
  ui::setPlaced(*window, false);
  relayout();
  return *this;
}

// Spans are half-open ranges: column 2 with span 3 covers 2, 3 and 4, as 5 is no longer below 2 +
// 3. Where windows overlap, the one placed first is returned.
IWindow* IMultiCellCanvas::windowInCell(unsigned long column, unsigned long row) const {
  for (const Grid::Cell& c : grid_->cells)
    if (column >= c.column && column < c.column + c.columnSpan && row >= c.row && row < c.row + c.rowSpan)
      return c.window;
  return nullptr;
}

IMultiCellCanvas& IMultiCellCanvas::setColumnWidth(unsigned long column, long width, bool expandable) {
  if (column == 0) return *this;
  // Replaces the whole entry, so a call that leaves out expandable also switches it off. A
  // negative width becomes 0, and an entry of 0 still counts as set, which keeps an empty column
  // from getting the default width.
  grid_->columns[column] = {std::max(0L, width), expandable};
  relayout();
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setRowHeight(unsigned long row, long height, bool expandable) {
  if (row == 0) return *this;
  grid_->rows[row] = {std::max(0L, height), expandable};
  relayout();
  return *this;
}

bool IMultiCellCanvas::isColumnExpandable(unsigned long column) const {
  const auto found = grid_->columns.find(column);
  return found != grid_->columns.end() && found->second.second;
}

bool IMultiCellCanvas::isRowExpandable(unsigned long row) const {
  const auto found = grid_->rows.find(row);
  return found != grid_->rows.end() && found->second.second;
}

// With a window in column 1 and column 3 set to 50, count is 3: column 1 gets minimum 0 and
// follows its window, the empty column 2 gets 10, column 3 gets 50, and Qt column 3, the fourth,
// is the filler.
void IMultiCellCanvas::relayout() {
  QGridLayout* layout = grid_->layout;
  // One pass per direction: set sizes, empty lines at the default size, and
  // a filler after the last line that takes the space when nothing expands.
  auto lay = [&](bool columns, int& laid) {
    const auto& sizes = columns ? grid_->columns : grid_->rows;
    // The map is sorted, so its last key is the highest line set; a window reaching further raises
    // the count.
    unsigned long count = sizes.empty() ? 0 : sizes.rbegin()->first;
    for (const Grid::Cell& c : grid_->cells)
      count = std::max(count, columns ? c.column + c.columnSpan - 1 : c.row + c.rowSpan - 1);
    bool anyExpandable = false;
    // QGridLayout keeps the minimum and stretch of lines that have emptied, so the pass also
    // covers the lines laid before and puts those past count back to 0, an old filler included.
    const int total = std::max(laid, static_cast<int>(count) + 1);
    for (int i = 0; i < total; ++i) {
      const unsigned long line = static_cast<unsigned long>(i) + 1;
      int size = 0, stretch = 0;
      if (line <= count) {
        const auto set = sizes.find(line);
        bool occupied = false;
        for (const Grid::Cell& c : grid_->cells) {
          const unsigned long from = columns ? c.column : c.row;
          const unsigned long span = columns ? c.columnSpan : c.rowSpan;
          occupied = occupied || (line >= from && line < from + span);
        }
        // A set size wins whether or not the line holds a window. An occupied line without one
        // stays at 0, which leaves its size to the windows' own minimums.
        if (set != sizes.end()) {
          size = static_cast<int>(set->second.first);
          stretch = set->second.second ? 1 : 0;
        } else if (!occupied) {
          size = static_cast<int>(columns ? defaultCell().width() : defaultCell().height());
        }
        anyExpandable = anyExpandable || stretch;
      }
      if (columns) {
        layout->setColumnMinimumWidth(i, size);
        layout->setColumnStretch(i, stretch);
      } else {
        layout->setRowMinimumHeight(i, size);
        layout->setRowStretch(i, stretch);
      }
    }
    // count is the last line's number and so, counted from 0, the index just after it.
    if (!anyExpandable) {
      if (columns) layout->setColumnStretch(static_cast<int>(count), 1);
      else layout->setRowStretch(static_cast<int>(count), 1);
    }
    laid = total;
  };
  lay(true, grid_->laidColumns);
  lay(false, grid_->laidRows);
  layout->invalidate();
}

struct ISetCanvas::Decks {
  SetCanvasWidget* widget = nullptr;
  QGridLayout* layout = nullptr;
  std::vector<IWindow*> children;
  DeckOrientation orientation = horizontalDecks;
  unsigned long deckCount = 1;
  PackType pack = packTight;
  ISize margin{4, 4};
  ISize pad{4, 4};
};

ISetCanvas::ISetCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IWindow(id), decks_(std::make_unique<Decks>()) {
  requireApplication();
  decks_->widget = new SetCanvasWidget;
  decks_->layout = new QGridLayout(decks_->widget);
  ui::initialize(*this, decks_->widget, parent, owner, rectangle, style);
  relayout();
}

ISetCanvas::~ISetCanvas() = default;

void ISetCanvas::childAdded(IWindow* child) {
  decks_->children.push_back(child);
  relayout();
}

// The child leaves the list first, since relayout would otherwise place it again; the children
// after it move up one place.
void ISetCanvas::childRemoved(IWindow* child) {
  auto& list = decks_->children;
  list.erase(std::remove(list.begin(), list.end(), child), list.end());
  if (ui::widgetOf(*child)) decks_->layout->removeWidget(ui::widgetOf(*child));
  relayout();
}

ISetCanvas& ISetCanvas::setDeckOrientation(DeckOrientation orientation) {
  decks_->orientation = orientation;
  relayout();
  return *this;
}

ISetCanvas& ISetCanvas::setDeckCount(unsigned long decks) {
  // At least one deck, because relayout divides by this number.
  decks_->deckCount = std::max(1UL, decks);
  relayout();
  return *this;
}

unsigned long ISetCanvas::deckCount() const { return decks_->deckCount; }

ISetCanvas& ISetCanvas::setPackType(PackType type) {
  decks_->pack = type;
  relayout();
  return *this;
}

ISetCanvas& ISetCanvas::setMargin(const ISize& margin) {
  decks_->margin = margin;
  relayout();
  return *this;
}

ISetCanvas& ISetCanvas::setPad(const ISize& pad) {
  decks_->pad = pad;
  relayout();
  return *this;
}

ISetCanvas& ISetCanvas::setText(const std::string& title) {
  decks_->widget->title = ui::qtText(title);
  // The title changes the size hints, which a surrounding layout reads again only when told; the
  // update below repaints even if the size stays the same.
  decks_->widget->updateGeometry();
  relayout();
  decks_->widget->update();
  return *this;
}

std::string ISetCanvas::text() const { return ui::iText(decks_->widget->title); }

void ISetCanvas::relayout() {
  Decks& d = *decks_;
  for (IWindow* child : d.children)
    if (ui::widgetOf(*child)) d.layout->removeWidget(ui::widgetOf(*child));
  // The layout's column and row counts do not shrink when widgets are taken out, so stretches from
  // the last pass are cleared by hand.
  for (int i = 0; i < d.layout->columnCount(); ++i) d.layout->setColumnStretch(i, 0);
  for (int i = 0; i < d.layout->rowCount(); ++i) d.layout->setRowStretch(i, 0);
  const int margin = static_cast<int>(d.margin.width()), marginY = static_cast<int>(d.margin.height());
  // The title's height goes on top of the upper margin: with a margin of 4 and a title 16 high the
  // children start at 20.
  d.layout->setContentsMargins(margin, marginY + d.widget->titleHeight(), margin, marginY);
  d.layout->setHorizontalSpacing(static_cast<int>(d.pad.width()));
  d.layout->setVerticalSpacing(static_cast<int>(d.pad.height()));
  const std::size_t n = d.children.size();
  // Division rounded up: 7 children in 3 decks give (7 + 2) / 3 = 3, so the decks hold 3, 3 and 1.
  // With 4 children it gives 2, and the third deck stays empty.
  const std::size_t perDeck = std::max<std::size_t>(1, (n + d.deckCount - 1) / d.deckCount);
  for (std::size_t i = 0; i < n; ++i) {
    QWidget* widget = ui::widgetOf(*d.children[i]);
    // A child without a widget is passed over but still uses up its place in the deck.
    if (!widget) continue;
    const int deck = static_cast<int>(i / perDeck), place = static_cast<int>(i % perDeck);
    // With an alignment Qt keeps a widget at its preferred size in the cell's corner; without one
    // the widget fills the cell.
    const Qt::Alignment alignment = d.pack == packTight ? Qt::AlignLeft | Qt::AlignTop : Qt::Alignment();
    if (d.orientation == horizontalDecks) d.layout->addWidget(widget, deck, place, alignment);
    else d.layout->addWidget(widget, place, deck, alignment);
  }
  if (d.pack == packExpanded) {
    for (int i = 0; i < d.layout->columnCount(); ++i) d.layout->setColumnStretch(i, 1);
    for (int i = 0; i < d.layout->rowCount(); ++i) d.layout->setRowStretch(i, 1);
  } else {
    d.layout->setColumnStretch(d.layout->columnCount(), 1);
    d.layout->setRowStretch(d.layout->rowCount(), 1);
  }
  d.layout->invalidate();
}
