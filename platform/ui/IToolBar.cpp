/*
 * Builds a frame's tool bar as a horizontal row of button widgets, and the bitmap buttons that go
 * in it. A button made with the bar as parent is first marked unplaced by childAdded; addAsLast
 * then puts it in the row and marks it placed.
 */
#include "platform/ui/IToolBar.h"

#include "platform/base/IException.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/PresSpace.h"
#include "platform/ui/WindowLayer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

// The layout belongs to the bar's widget; groups counts the addAsLast calls that asked for a new
// group.
struct IToolBar::Bar {
  QHBoxLayout* layout = nullptr;
  int groups = 0;
};

IToolBar::IToolBar(unsigned long id, IFrameWindow* owner, Location, bool, IStyle style)
    : IWindow(id), bar_(std::make_unique<Bar>()) {
  if (!QCoreApplication::instance()) throw IException("A window needs the application object.");
  auto* widget = new QWidget;
  bar_->layout = new QHBoxLayout(widget);
  bar_->layout->setContentsMargins(4, 2, 4, 2);
  bar_->layout->setSpacing(2);
  bar_->layout->addStretch(1);
  ui::initialize(*this, widget, owner, owner, IRectangle(), style);
  // The pale grey that the buttons' bitmaps are drawn on.
  setBackgroundColor(IColor::paleGray());
  if (owner) owner->attachToolBar(this);
}

IToolBar::~IToolBar() = default;

void IToolBar::childAdded(IWindow* child) { ui::setPlaced(*child, false); }

IToolBar& IToolBar::addAsLast(IWindow* button, bool startNewGroup) {
  if (!button || !ui::widgetOf(*button)) return *this;
  // The stretch stays last and keeps the buttons to the left. With three buttons and no gaps the
  // count is 4, so the next goes in at 3.
  const int end = bar_->layout->count() - 1;  // before the stretch
  int at = end;
  // The first group start adds no gap; later ones put 12 pixels at the end position and move the
  // button one place on.
  if (startNewGroup && bar_->groups++ > 0) bar_->layout->insertSpacing(at++, 12);
  bar_->layout->insertWidget(at, ui::widgetOf(*button));
  ui::setPlaced(*button, true);
  return *this;
}

IToolBar& IToolBar::enableDragDrop(bool enable) {
  dragDrop_ = enable;
  return *this;
}

IToolBarButton::IToolBarButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                               IStyle style)
    : IButton(id) {
  if (!QCoreApplication::instance()) throw IException("A window needs the application object.");
  auto* button = new QToolButton;
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const QImage picture = ui::loadBitmapImage(id);
  // Without a bitmap the button is still made, just with no icon.
  if (!picture.isNull()) {
    button->setIcon(QIcon(QPixmap::fromImage(picture)));
    button->setIconSize(picture.size());
  }
  QObject::connect(button, &QToolButton::clicked, button, [this] { notifyClick(); });
  ui::initialize(*this, button, parent, owner, rectangle, style);
}
