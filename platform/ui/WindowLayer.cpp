/*
 * Joins each window object to a Qt widget and carries traffic both ways. A WidgetPeer, made in
 * WindowBridge::initialize, owns the widget and its event filter and enters the pair in a shared
 * map, through which a window is found again from a widget. The filter packs Qt's input, size and
 * paint events into window events and dispatches them, while the IWindow methods read and change
 * the widget. Heights are counted from the bottom here and from the top in Qt, so positions are
 * flipped at each crossing, and a ChildAnchor shifts children when their area changes height. The
 * map and the pointer flag have no lock and belong to the window thread.
 */
#include "platform/ui/WindowLayer.h"

#include "platform/base/IHandlers.h"
#include "platform/ui/PresSpace.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// Window thread only.
std::unordered_map<const QWidget*, IWindow*>& windowsOfWidgets() {
  // Allocated once and never destroyed, so a window torn down during program exit still finds the
  // map to erase itself from.
  static auto* map = new std::unordered_map<const QWidget*, IWindow*>;
  return *map;
}

// Has no peer, so widgetOf gives null for it; size() recognises it by address and answers from the
// primary screen.
class DesktopWindow : public IWindow {
 public:
  DesktopWindow() = default;
};

IWindow* theDesktop() {
  static DesktopWindow* desktop = new DesktopWindow;
  return desktop;
}

// True while the one override cursor set by applyDesktopPointer is in force.
bool desktopWaitPointer = false;  // window thread

}  // namespace

// Qt stacks override cursors, so each one set needs its own restore. The flag keeps the stack at
// one entry: wait, wait, arrow sets one and restores one, and a second arrow does nothing.
void ui::applyDesktopPointer(ISystemPointerHandle::Identifier identifier) {
  if (identifier == ISystemPointerHandle::wait) {
    if (!desktopWaitPointer) QApplication::setOverrideCursor(Qt::WaitCursor);
    desktopWaitPointer = true;
  } else if (desktopWaitPointer) {
    QApplication::restoreOverrideCursor();
    desktopWaitPointer = false;
  }
}

namespace {

// 0 stands for a button the windows know nothing of; mouseButton leaves such events to the widget.
int mouseButtonNumber(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return IMouseClickEvent::button1;
    case Qt::RightButton: return IMouseClickEvent::button2;
    case Qt::MiddleButton: return IMouseClickEvent::button3;
    default: return 0;
  }
}

// Searches nested layouts too. An item that is no layout gives a null layout, which ends the
// recursion at the first test.
bool inLayout(const QLayout* layout, const QWidget* widget) {
  if (!layout) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget || inLayout(item->layout(), widget)) return true;
  }
  return false;
}

// Children keep their lower-left corner when the area they stand in changes
// its height: the area's height at which their Qt positions were last right.
// Qt sends no resize event to a hidden widget, so the positions are also put
// right before any position of a child is read or set.
class ChildAnchor : public QObject {
 public:
  // The present height becomes the baseline, so children already in the area count as rightly
  // placed. The area is the parent and deletes the anchor with itself.
  explicit ChildAnchor(QWidget* area) : QObject(area), area_(area), height_(area->height()) {
    area->installEventFilter(this);
  }
  // Moves children by the change in height. When the area grows from 100 to 130, a child 30 high
  // at y 20 goes to y 50, and its lower edge stays 50 above the bottom.
  void keep() {
    const int delta = area_->height() - height_;
    // Stored before any child moves, so a call entered from one of those moves finds no difference
    // and shifts nothing twice.
    height_ = area_->height();
    if (!delta) return;
    for (QObject* object : area_->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      // Left alone are top-level windows, widgets that belong to no window object, such as a
      // control's inner parts, and children whose place a layout decides.
      if (!child || child->isWindow() || !windowsOfWidgets().count(child) || inLayout(area_->layout(), child)) continue;
      child->move(child->x(), child->y() + delta);
    }
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    // Returning false lets the area handle its own resize as well.
    if (object == area_ && event->type() == QEvent::Resize) keep();
    return false;
  }

 private:
  QWidget* area_;
  int height_;
};

// The first call for an area only records its height; later calls apply whatever change has built
// up since. It therefore has to run before a child is placed in the area or its position is read.
void keepChildAnchors(QWidget* area) {
  if (!area) return;
  // No meta-object of its own, so no qobject_cast.
  for (QObject* object : area->children()) {
    if (auto* anchor = dynamic_cast<ChildAnchor*>(object)) {
      anchor->keep();
      return;
    }
  }
  new ChildAnchor(area);
}

// The paint event's presentation space: a painter on the widget, made when
// a handler first asks for it and ended before the widget's own painting.
class WidgetPaintRequest : public IPaintRequest {
 public:
  WidgetPaintRequest(IWindow& window, const QRect& area) : window_(window), area_(area) {}
  ~WidgetPaintRequest() override { end(); }
  IRectangle area() const override { return ui::fromQt(area_, ui::widgetOf(window_)->height()); }
  HPS presSpace() override {
    if (!ps_) {
      // Made once per request: further calls return the same space, and a handler that never asks
      // costs no painter.
      painter_.emplace(ui::widgetOf(window_));
      ps_ = ui::windowPresSpace(window_, &*painter_);
    }
    return ps_.get();
  }
  // The space goes before the painter it draws with. A second call, as from the destructor after
  // paint(), finds both gone and does nothing.
  void end() {
    ps_.reset();
    if (painter_) painter_->end();
    painter_.reset();
  }

 private:
  IWindow& window_;
  QRect area_;
  std::optional<QPainter> painter_;
  std::unique_ptr<IPresSpace> ps_;
};

// Turns a widget's input and paint events into the window's events.
class WindowEventFilter : public QObject {
 public:
  WindowEventFilter(IWindow* window, QWidget* widget) : window_(window), widget_(widget) {
    widget->installEventFilter(this);
  }
  // From here on events pass straight to the widget. The peer calls this before it tears the
  // widget down, as that can still send events.
  void detach() { window_ = nullptr; }

  // A true result keeps the event from the widget, so it is returned only where a window handler
  // has taken the event over.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!window_ || object != widget_) return false;
    switch (event->type()) {
      case QEvent::Paint: return paint(static_cast<QPaintEvent*>(event));
      case QEvent::Resize: {
        auto* resize = static_cast<QResizeEvent*>(event);
        // A widget's first resize carries an invalid old size of -1 by -1, which is reported as 0
        // by 0.
        const QSize old = resize->oldSize().isValid() ? resize->oldSize() : QSize(0, 0);
        // The old size travels in the first parameter and the new one in the second.
        IEvent sized(window_, WM_SIZE, packPoint(old.width(), old.height()),
                     packPoint(resize->size().width(), resize->size().height()));
        window_->dispatchEvent(sized);
        return false;
      }
      // A disabled window (or one in a disabled parent) takes no input.
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return widget_->isEnabled() && mouseButton(static_cast<QMouseEvent*>(event));
      case QEvent::MouseMove: return widget_->isEnabled() && mouseMove(static_cast<QMouseEvent*>(event));
      case QEvent::ContextMenu: return widget_->isEnabled() && contextMenu(static_cast<QContextMenuEvent*>(event));
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate: {
        // Qt sends activation to the child widgets of a window too; only the top-level one reports
        // it, so that a frame's activation is told once.
        if (!widget_->isWindow()) return false;
        IEvent activation(window_, WM_ACTIVATE, event->type() == QEvent::WindowActivate ? 1 : 0, 0);
        window_->dispatchEvent(activation);
        return false;
      }
      default: return false;
    }
  }

 private:
  // Flips a pixel, not an edge, hence the 1: in a widget 100 high, Qt's row 0 becomes 99 and row
  // 99 becomes 0.
  std::uintptr_t position(const QPointF& point) const {
    const QPoint at = point.toPoint();
    return packPoint(at.x(), widget_->height() - 1 - at.y());
  }

  bool paint(QPaintEvent* event) {
    // Lives on the stack, and the event carries its address, so a handler must not keep the
    // request or its space beyond the dispatch.
    WidgetPaintRequest request(*window_, event->rect());
    // The pointer is cast to the interface type before it becomes a number, because a receiver
    // that turns it back into an IPaintRequest must get exactly that base's address.
    IEvent painting(window_, WM_PAINT, reinterpret_cast<std::uintptr_t>(static_cast<IPaintRequest*>(&request)), 0);
    const bool handled = window_->dispatchEvent(painting);
    // The painter has to end before an unhandled event goes on, as Qt allows one active painter on
    // a widget at a time.
    request.end();
    return handled;
  }

  // The second parameter holds the button in its low 16 bits and the action above them.
  bool dispatchButton(int button, IMouseClickEvent::MouseAction action, const QPointF& at) {
    IEvent event(window_, WM_MOUSEBUTTON, position(at),
                 static_cast<std::uintptr_t>(button) | (static_cast<std::uintptr_t>(action) << 16));
    return window_->dispatchEvent(event);
  }

  // Makes a click out of a press and a release. Down, up and double-click are passed on as they
  // come; a click follows the up event when a press is pending and the pointer has hardly moved.
  bool mouseButton(QMouseEvent* event) {
    const int button = mouseButtonNumber(event->button());
    if (!button) return false;
    QPointer<QWidget> guard(widget_);
    const QPointF at = event->position();
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        pressedAt_[button] = at;
        clickPending_[button] = true;
        return dispatchButton(button, IMouseClickEvent::down, at);
      case QEvent::MouseButtonDblClick:
        // Drops the pending click, so the release that ends a double-click does not count as
        // another click.
        clickPending_[button] = false;
        return dispatchButton(button, IMouseClickEvent::doubleClick, at);
      default: {
        bool handled = dispatchButton(button, IMouseClickEvent::up, at);
        // The handler may have destroyed the window, and this filter with it. The guard is a local
        // and has to be tested first, since reading window_ would touch the deleted filter; the
        // event is then reported as handled, which keeps it from the dead widget.
        if (!guard || !window_) return true;
        // Horizontal and vertical travel are added: 3 across and 1 down makes 4 and is a click, 3
        // and 2 makes 5 and is not.
        const bool click = clickPending_[button] && (at - pressedAt_[button]).manhattanLength() <= 4;
        clickPending_[button] = false;
        // The release counts as handled when either the up or the click event was.
        if (click) handled = dispatchButton(button, IMouseClickEvent::click, at) || handled;
        return handled;
      }
    }
  }

  bool mouseMove(QMouseEvent* event) {
    QPointer<QWidget> guard(widget_);
    const QPoint global = event->globalPosition().toPoint();
    // During a drag Qt keeps sending moves to the widget that was pressed, so the window under the
    // pointer is looked up separately. Its handle is sent along, or 0 when the pointer is over
    // none.
    IWindow* under = ui::windowOfWidget(QApplication::widgetAt(global));
    IEvent moved(window_, WM_MOUSEMOVE, position(event->position()), under ? under->handle() : 0);
    const bool handled = window_->dispatchEvent(moved);
    if (!guard || !window_) return true;
    IEvent pointer(window_, WM_CONTROLPOINTER, position(event->position()), 0);
    // A result of 0 means that no pointer was chosen, so a handler answers with the identifier
    // plus one. Anything but the wait pointer shows as the arrow.
    if (window_->dispatchEvent(pointer) && pointer.result())
      widget_->setCursor(pointer.result() - 1 == ISystemPointerHandle::wait ? Qt::WaitCursor : Qt::ArrowCursor);
    // Only the move event decides; answering the pointer query does not keep the move from the
    // widget.
    return handled;
  }

  // As on the platform, a request that a window leaves unhandled goes on to its owner.
  bool contextMenu(QContextMenuEvent* event) {
    // The screen position is kept, as each window up the owner chain needs the point in its own
    // widget's coordinates.
    const QPoint global = event->globalPos();
    for (IWindow* window = window_; window; window = window->owner()) {
      QWidget* widget = ui::widgetOf(*window);
      // An owner without a widget is passed over, and the search goes on to its own owner.
      if (!widget) continue;
      const QPoint local = widget->mapFromGlobal(global);
      IEvent request(window, WM_CONTEXTMENU, packPoint(local.x(), widget->height() - 1 - local.y()),
                     event->reason() == QContextMenuEvent::Mouse ? 1 : 0);
      if (window->dispatchEvent(request)) return true;
    }
    return false;
  }

  // Null once detached.
  IWindow* window_;
  QWidget* widget_;
  // Indexed by button number, with entry 0 unused; a number mouseButtonNumber returns has to stay
  // below 4.
  std::array<QPointF, 4> pressedAt_{};
  std::array<bool, 4> clickPending_{};
};

}  // namespace

// The widget of a window with what the window keeps of it.
class WidgetPeer : public IWindowPeer {
 public:
  // Takes the widget over: it is deleted with the peer, so nobody else may delete it.
  WidgetPeer(IWindow* window, QWidget* widget)
      : window_(window), widget_(widget), filter_(new WindowEventFilter(window, widget)) {
    windowsOfWidgets()[widget] = window;
  }
  ~WidgetPeer() override {
    // Detaching comes first, so that hiding and deleting below can no longer reach a window that
    // is being destroyed.
    filter_->detach();
    // Erased before the widget goes, so that no lookup returns the dying window or meets a stale
    // widget address.
    windowsOfWidgets().erase(widget_);
    // Children outlive this widget: take theirs out first.
    for (IWindow* child : window_->children()) {
      if (QWidget* widget = ui::widgetOf(*child)) {
        widget->hide();
        // Qt deletes child widgets with their parent, yet these belong to their own windows' peers
        // and would be deleted twice.
        widget->setParent(nullptr);
      }
    }
    // A grab is given up while the widget still exists to release it.
    if (QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
    delete widget_;
    // The filter has no Qt parent, so it is deleted by hand, after the widget it was installed on.
    delete filter_;
  }

  IWindow* window_;
  QWidget* widget_;
  QWidget* childArea_ = nullptr;  // none: the widget itself; a child of the widget, deleted with it
  WindowEventFilter* filter_;
  // This and the optional values below stay empty until set, which lets the getters tell a chosen
  // value from one taken from the parent or from Qt.
  std::optional<IFont> font;
  std::optional<IColor> foreground;
  std::optional<IColor> background;
  std::optional<ISize> minimumSize;
  // What show() or the creation style last asked for, kept even while the widget cannot be shown.
  bool wantVisible = false;
  // Whether the window has a place to stand in; changed through setPlaced.
  bool placed = true;

  // Both must hold: show(true) on a window that is not placed leaves it hidden, and a later
  // setPlaced(true) brings it up without another show().
  void applyVisibility() { widget_->setVisible(wantVisible && placed); }
};

namespace ui {

QFont qtFont(const IFont& font) {
  QString family = qtText(font.name());
  bool bold = font.isBold();
  // These names are all drawn with one family. For other names Qt looks for the family itself and
  // falls back on a sans-serif one.
  if (family == "WarpSans" || family == "Helv" || family == "Arial" || family == "System Proportional") {
    family = QStringLiteral("DejaVu Sans");
  } else if (family == "WarpSans Bold") {
    family = QStringLiteral("DejaVu Sans");
    bold = true;
  }
  QFont qt(family);
  qt.setStyleHint(QFont::SansSerif);
  // Qt refuses point sizes of zero or less, so 1 is the least.
  qt.setPointSize(std::max(1, font.pointSize()));
  qt.setBold(bold);
  return qt;
}

// Changes the mark before a mnemonic letter from '~' to Qt's '&' and doubles real ampersands:
// "~Save & exit" becomes "&Save && exit".
QString mnemonicText(const std::string& text) {
  QString out;
  for (char c : text) {
    if (c == '~') out += '&';
    else if (c == '&') out += QStringLiteral("&&");
    else out += QChar::fromLatin1(c);
  }
  return out;
}

// 0 when there is no screen, so callers must not divide by it.
int desktopHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

int desktopWidth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 0;
}

int parentAreaHeight(const IWindow& window) {
  QWidget* widget = ui::widgetOf(window);
  // Measures the Qt parent, which is the parent window's child area and can be lower than that
  // window's whole widget.
  if (widget && !widget->isWindow() && widget->parentWidget()) return widget->parentWidget()->height();
  return desktopHeight();
}

// Only the widget's own roles: a canvas's colours stay off its buttons and
// entry fields, while its labels take them over.
void setBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(widget->backgroundRole(), color);
  // A spin button's background is that of its entry field.
  if (qobject_cast<QAbstractSpinBox*>(widget)) palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
  // Without this Qt does not paint a plain child widget's own background, and the colour would not
  // show. A button draws its background itself.
  if (widget->backgroundRole() != QPalette::Button) widget->setAutoFillBackground(true);
}

void setForeground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(widget->foregroundRole(), color);
  widget->setPalette(palette);
}

std::vector<IWindow*> allWindows() {
  std::vector<IWindow*> windows;
  // The hash map has no order of its own, so the windows are sorted by handle to give every caller
  // the same sequence.
  for (const auto& [widget, window] : windowsOfWidgets()) windows.push_back(window);
  std::sort(windows.begin(), windows.end(), [](IWindow* a, IWindow* b) { return a->handle() < b->handle(); });
  return windows;
}

void setPlaced(IWindow& window, bool placed) {
  // Without a peer there is nothing to record, and the call is dropped.
  if (auto* peer = static_cast<WidgetPeer*>(WindowBridge::peerOf(window))) {
    peer->placed = placed;
    peer->applyVisibility();
  }
}

}  // namespace ui

// Gives a new window its place in the family, its peer and its widget. The widget is the peer's
// from then on, and it is shown only at the very end.
void WindowBridge::initialize(IWindow& window, QWidget* widget, IWindow* parent, IWindow* owner,
                              const IRectangle& rectangle, IStyle style) {
  // The desktop as parent or owner means none: such a window is top-level and enters no list of
  // the desktop's.
  if (parent == theDesktop()) parent = nullptr;
  if (owner == theDesktop()) owner = nullptr;
  window.parent_ = parent;
  window.owner_ = owner;
  if (parent) parent->children_.push_back(&window);
  if (owner) owner->owned_.push_back(&window);
  auto peer = std::make_unique<WidgetPeer>(&window, widget);
  WidgetPeer* raw = peer.get();
  window.peer_ = std::move(peer);
  // Qt passes the parent's font on, also when the parent changes it later.
  if (parent) {
    // Settles the area's height before the new child joins. Afterwards the child, already in the
    // map, would be shifted by an old change that does not concern it.
    keepChildAnchors(ui::childAreaOf(*parent));
    widget->setParent(ui::childAreaOf(*parent));
  }
  // Otherwise Qt reports moves only while a button is held, and pointer queries would never come
  // from a mere hover.
  widget->setMouseTracking(true);
  if (rectangle.width() > 0 || rectangle.height() > 0) window.moveSizeTo(rectangle);
  // Without a size a child keeps Qt's default one, but stands where asked
  // (the lower-left corner unless told otherwise), as its later sizes count from there.
  else if (parent || rectangle.minX() || rectangle.minY()) window.moveTo(rectangle.minXMinY());
  if (style.contains(IWindow::disabled)) widget->setEnabled(false);
  // Only noted here; the parent hears of the child before it is shown, so the child does not
  // appear before childAdded has dealt with it.
  raw->wantVisible = style.contains(IWindow::visible);
  if (parent) parent->childAdded(&window);
  raw->applyVisibility();
}

namespace ui {

void initialize(IWindow& window, QWidget* widget, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                IStyle style) {
  WindowBridge::initialize(window, widget, parent, owner, rectangle, style);
}

// Null for a window without a peer, such as the desktop, so callers test the result.
QWidget* widgetOf(const IWindow& window) {
  auto* peer = static_cast<WidgetPeer*>(WindowBridge::peerOf(window));
  return peer ? peer->widget_ : nullptr;
}

QWidget* childAreaOf(const IWindow& window) {
  auto* peer = static_cast<WidgetPeer*>(WindowBridge::peerOf(window));
  if (!peer) return nullptr;
  // Children stand in the separate area where one is set, and directly in the widget otherwise.
  return peer->childArea_ ? peer->childArea_ : peer->widget_;
}

void setChildArea(IWindow& window, QWidget* area) {
  // Children added earlier are not moved over, so the area has to be set before the first child
  // arrives.
  if (auto* peer = static_cast<WidgetPeer*>(WindowBridge::peerOf(window))) peer->childArea_ = area;
}

// Climbs from the widget to the nearest ancestor that has a window, so the entry field inside a
// spin button leads to the spin button's window. Null when no ancestor has one.
IWindow* windowOfWidget(const QWidget* widget) {
  auto& map = windowsOfWidgets();
  for (; widget; widget = widget->parentWidget()) {
    auto found = map.find(widget);
    if (found != map.end()) return found->second;
  }
  return nullptr;
}

}  // namespace ui

IWindow* IWindow::desktopWindow() { return theDesktop(); }

IWindow& IWindow::show(bool show) {
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get())) {
    peer->wantVisible = show;
    peer->applyVisibility();
  }
  return *this;
}

bool IWindow::isVisible() const {
  QWidget* const widget = ui::widgetOf(*this);
  // Qt's answer, not the wish: after show(true) it is still false while a parent is hidden.
  return widget && widget->isVisible();
}

IWindow& IWindow::enable(bool enable) {
  QWidget* const widget = ui::widgetOf(*this);
  if (widget) widget->setEnabled(enable);
  return *this;
}

bool IWindow::isEnabled() const {
  QWidget* const widget = ui::widgetOf(*this);
  // A disabled parent makes this false too; a window without a widget counts as enabled.
  return widget ? widget->isEnabled() : true;
}

IWindow& IWindow::setFocus() {
  QWidget* const widget = ui::widgetOf(*this);
  if (widget) {
    // A top-level widget has to be activated too, since the keyboard goes only to the active
    // window.
    if (widget->isWindow()) widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
  }
  return *this;
}

bool IWindow::hasFocus() const {
  QWidget* const widget = ui::widgetOf(*this);
  return widget && widget->hasFocus();
}

IWindow& IWindow::setFont(const IFont& font) {
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get())) {
    peer->font = font;
    ui::widgetOf(*this)->setFont(ui::qtFont(font));
  }
  return *this;
}

// Looks for a font set on this window, then up the parents, and ends at a fixed default.
IFont IWindow::font() const {
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get()); peer && peer->font) return *peer->font;
  if (parent_) return parent_->font();
  return IFont("WarpSans", 9);
}

IWindow& IWindow::setForegroundColor(const IColor& color) {
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get())) {
    peer->foreground = color;
    ui::setForeground(ui::widgetOf(*this), ui::qtColor(color));
  }
  return *this;
}

IColor IWindow::foregroundColor() const {
  QWidget* const widget = ui::widgetOf(*this);
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get()); peer && peer->foreground) return *peer->foreground;
  // With no colour set, the answer comes from the widget's palette, under the role that
  // setForeground writes.
  return widget ? ui::iColor(widget->palette().color(widget->foregroundRole())) : IColor::black();
}

IWindow& IWindow::setBackgroundColor(const IColor& color) {
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get())) {
    peer->background = color;
    ui::setBackground(ui::widgetOf(*this), ui::qtColor(color));
  }
  return *this;
}

IColor IWindow::backgroundColor() const {
  QWidget* const widget = ui::widgetOf(*this);
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get()); peer && peer->background) return *peer->background;
  return widget ? ui::iColor(widget->palette().color(widget->backgroundRole())) : IColor::paleGray();
}

IWindow& IWindow::setMinimumSize(const ISize& size) {
  QWidget* const widget = ui::widgetOf(*this);
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get())) {
    peer->minimumSize = size;
    // The width and height are stored as given in the peer; Qt gets them as int.
    widget->setMinimumSize(static_cast<int>(size.width()), static_cast<int>(size.height()));
    // Tells a layout around the widget to ask for its size limits again.
    widget->updateGeometry();
  }
  return *this;
}

IWindow& IWindow::setToolTip(const std::string& text) {
  if (QWidget* const widget = ui::widgetOf(*this)) widget->setToolTip(ui::qtText(text));
  return *this;
}

std::string IWindow::toolTip() const {
  QWidget* const widget = ui::widgetOf(*this);
  return widget ? ui::iText(widget->toolTip()) : std::string();
}

ISize IWindow::minimumSize() const {
  QWidget* const widget = ui::widgetOf(*this);
  // A size that was set is returned as it is, even when the widget's own hint is larger.
  if (auto* peer = static_cast<WidgetPeer*>(peer_.get()); peer && peer->minimumSize) return *peer->minimumSize;
  if (!widget) return {};
  const QSize hint = widget->minimumSizeHint().expandedTo(widget->minimumSize());
  // Qt answers -1 for a hint it does not have, which becomes 0 here.
  return {std::max(0, hint.width()), std::max(0, hint.height())};
}

ISize IWindow::size() const {
  QWidget* const widget = ui::widgetOf(*this);
  // Tested before the null check, as the desktop has no widget and would otherwise report an empty
  // size.
  if (this == theDesktop()) return {ui::desktopWidth(), ui::desktopHeight()};
  if (!widget) return {};
  return {widget->width(), widget->height()};
}

IPoint IWindow::position() const {
  QWidget* const widget = ui::widgetOf(*this);
  if (!widget) return {};
  if (widget->isWindow()) {
    const QRect area = widget->geometry();
    // On a screen 1080 high, a window at y 100 and 200 high has its lower edge 780 above the
    // bottom. geometry() leaves out the decorations, in keeping with moveSizeTo.
    return {area.x(), ui::desktopHeight() - (static_cast<long>(area.y()) + area.height())};
  }
  // A hidden parent may have changed height without a resize event, so the children are put right
  // before y is read.
  keepChildAnchors(widget->parentWidget());
  return {widget->x(), ui::parentAreaHeight(*this) - (static_cast<long>(widget->y()) + widget->height())};
}

IWindow& IWindow::moveTo(const IPoint& position) { return moveSizeTo(IRectangle(position, size())); }

// The lower-left corner stays, so a change of height moves the upper edge.
IWindow& IWindow::sizeTo(const ISize& size) { return moveSizeTo(IRectangle(position(), size)); }

// Reckoned in 64 bits and bounded before Qt sees it, whatever the values.
IWindow& IWindow::moveSizeTo(const IRectangle& rectangle) {
  QWidget* const widget = ui::widgetOf(*this);
  if (!widget) return *this;
  // Widened before subtracting, as the difference of two extreme corners need not fit the narrower
  // type.
  const int width = ui::qtLength(static_cast<long long>(rectangle.maxX()) - rectangle.minX());
  const int height = ui::qtLength(static_cast<long long>(rectangle.maxY()) - rectangle.minY());
  // A frame's position and size are those of its inside; the window
  // system adds its decorations around them.
  if (!widget->isWindow()) keepChildAnchors(widget->parentWidget());
  const long long areaHeight = widget->isWindow() ? ui::desktopHeight() : ui::parentAreaHeight(*this);
  // In an area 300 high, a lower edge at 20 and a height of 50 give Qt's y 230, from which
  // position() gets 300 - (230 + 50) = 20 again. The bounded height is used here, so that the
  // lower edge and not the upper one is kept.
  widget->setGeometry(ui::qtCoordinate(rectangle.minX()),
                      ui::qtCoordinate(areaHeight - static_cast<long long>(rectangle.minY()) - height), width, height);
  return *this;
}
