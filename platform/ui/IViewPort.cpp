#include "platform/ui/IViewPort.h"

#include "platform/base/IException.h"
#include "platform/base/IHandlers.h"
#include "platform/ui/WindowLayer.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

// The port's widget: a view area and two scroll bars placed by the port.
// Its resize reaches the port before the window's own handlers (see
// IViewPort::resized); the wheel over the port, or over a window in it that
// leaves the wheel alone, scrolls it.
class ViewPortWidget : public QWidget {
 public:
  explicit ViewPortWidget(IViewPort* port) : port_(port) {}
  void detach() { port_ = nullptr; }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (!port_ || object != this || event->type() != QEvent::Resize) return false;
    port_->resized();
    return true;  // the port has told its handlers
  }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    if (port_ && port_->wheel(event->angleDelta().x(), event->angleDelta().y())) event->accept();
    else event->ignore();
  }

 private:
  IViewPort* port_;
};

namespace {

// Watches the view window's own size, which the port scrolls over when no
// size is set.
class ViewWindowWatcher : public QObject {
 public:
  explicit ViewWindowWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) changed_();
    return false;
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

struct IViewPort::Port {
  ViewPortWidget* widget = nullptr;
  QWidget* area = nullptr;
  QScrollBar* horizontal = nullptr;
  QScrollBar* vertical = nullptr;
  ViewWindowWatcher* watcher = nullptr;
  IWindow* view = nullptr;
  ISize viewSize;  // empty: the view window's own
  IStyle style;
  long hOffset = 0, vOffset = 0;
  int visibleWidth = 0, visibleHeight = 0;
  ISize reported;  // the inner size the port's handlers last heard of
  bool pending = false;
  bool laying = false;
  std::shared_ptr<bool> token = std::make_shared<bool>(true);
};

IViewPort::IViewPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IWindow(id), port_(std::make_unique<Port>()) {
  if (!QCoreApplication::instance()) throw IException("A window needs the application object.");
  Port& p = *port_;
  p.style = style;
  p.widget = new ViewPortWidget(this);
  p.area = new QWidget(p.widget);
  p.horizontal = new QScrollBar(Qt::Horizontal, p.widget);
  p.vertical = new QScrollBar(Qt::Vertical, p.widget);
  p.horizontal->hide();
  p.vertical->hide();
  p.watcher = new ViewWindowWatcher([this] {
    if (port_->viewSize.width() <= 0 && !port_->laying) requestLayout();
  });
  auto scrolled = [this](bool horizontal) {
    return [this, horizontal](int value) {
      if (port_->laying) return;
      (horizontal ? port_->hOffset : port_->vOffset) = value;
      placeViewWindow();
    };
  };
  QObject::connect(p.horizontal, &QScrollBar::valueChanged, p.horizontal, scrolled(true));
  QObject::connect(p.vertical, &QScrollBar::valueChanged, p.vertical, scrolled(false));
  ui::initialize(*this, p.widget, parent, owner, rectangle, style);
  ui::setChildArea(*this, p.area);
  // After the window's own filter, so that it runs first.
  p.widget->installEventFilter(p.widget);
}

IViewPort::~IViewPort() {
  port_->token.reset();
  port_->widget->detach();
  if (port_->view && ui::widgetOf(*port_->view)) ui::widgetOf(*port_->view)->removeEventFilter(port_->watcher);
  delete port_->watcher;
}

void IViewPort::childAdded(IWindow* child) {
  if (port_->view) return;
  port_->view = child;
  ui::widgetOf(*child)->installEventFilter(port_->watcher);
  requestLayout();
}

void IViewPort::childRemoved(IWindow* child) {
  if (child != port_->view) return;
  ui::widgetOf(*child)->removeEventFilter(port_->watcher);
  port_->view = nullptr;
}

IWindow* IViewPort::viewWindow() const { return port_->view; }

IViewPort& IViewPort::setViewWindowSize(const ISize& size) {
  port_->viewSize = size;
  requestLayout();
  return *this;
}

ISize IViewPort::viewWindowSize() const {
  if (port_->viewSize.width() > 0 || port_->viewSize.height() > 0) return port_->viewSize;
  return port_->view ? port_->view->size() : ISize();
}

IRectangle IViewPort::viewWindowDrawRectangle() const {
  const Port& p = *port_;
  const long top = viewWindowSize().height() - p.vOffset;
  return IRectangle(p.hOffset, top - p.visibleHeight, p.hOffset + p.visibleWidth, top);
}

IViewPort& IViewPort::scrollViewHorizontally(long pixels) {
  port_->horizontal->setValue(port_->horizontal->value() + static_cast<int>(pixels));
  return *this;
}

IViewPort& IViewPort::scrollViewVertically(long pixels) {
  port_->vertical->setValue(port_->vertical->value() + static_cast<int>(pixels));
  return *this;
}

IViewPort& IViewPort::setHorizontalOffset(long pixels) {
  port_->hOffset = std::max(0L, pixels);
  requestLayout();
  return *this;
}

long IViewPort::horizontalOffset() const { return port_->hOffset; }
long IViewPort::verticalOffset() const { return port_->vOffset; }
bool IViewPort::isHorizontalScrollBarShown() const { return !port_->horizontal->isHidden(); }
bool IViewPort::isVerticalScrollBarShown() const { return !port_->vertical->isHidden(); }

IViewPort& IViewPort::layoutNow() {
  if (port_->pending) layout();
  return *this;
}

void IViewPort::requestLayout() {
  if (port_->pending) return;
  port_->pending = true;
  std::weak_ptr<bool> alive = port_->token;
  QTimer::singleShot(0, port_->widget, [this, alive] {
    if (!alive.expired() && port_->pending) layout();
  });
}

// The bars' thickness is the style's scroll-bar extent, the one Qt's own
// scrolled areas use.
void IViewPort::arrange() {
  Port& p = *port_;
  p.laying = true;
  const ISize view = viewWindowSize();
  const int width = p.widget->width(), height = p.widget->height();
  const int barH = p.widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, p.horizontal);
  const int barV = p.widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, p.vertical);
  bool showH = p.style.contains(alwaysHorizontalScrollBar);
  bool showV = p.style.contains(alwaysVerticalScrollBar);
  // Two rounds: one bar taking space can make the other needed.
  for (int round = 0; round < 2; ++round) {
    const int availW = width - (showV ? barV : 0), availH = height - (showH ? barH : 0);
    showH = showH || (p.style.contains(asNeededHorizontalScrollBar) && view.width() > availW);
    showV = showV || (p.style.contains(asNeededVerticalScrollBar) && view.height() > availH);
  }
  p.visibleWidth = std::max(0, width - (showV ? barV : 0));
  p.visibleHeight = std::max(0, height - (showH ? barH : 0));
  const long maxH = std::max(0L, view.width() - p.visibleWidth);
  const long maxV = std::max(0L, view.height() - p.visibleHeight);
  p.hOffset = std::clamp(p.hOffset, 0L, maxH);
  p.vOffset = std::clamp(p.vOffset, 0L, maxV);
  // The inner area ends where a shown bar begins: nothing in it lies under a bar.
  p.area->setGeometry(0, 0, p.visibleWidth, p.visibleHeight);
  auto setBar = [](QScrollBar* bar, bool shown, long maximum, long offset, int page, QRect where) {
    bar->setVisible(shown);
    bar->setGeometry(where);
    bar->setRange(0, static_cast<int>(maximum));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(10);
    bar->setValue(static_cast<int>(offset));
    bar->setEnabled(maximum > 0);
  };
  setBar(p.horizontal, showH, maxH, p.hOffset, p.visibleWidth, QRect(0, p.visibleHeight, p.visibleWidth, barH));
  setBar(p.vertical, showV, maxV, p.vOffset, p.visibleHeight, QRect(p.visibleWidth, 0, barV, p.visibleHeight));
  p.laying = false;
}

// The port's handlers see the size of its inner area as the port's size,
// whenever it changes: at a resize of the port and when a bar comes or goes.
void IViewPort::reportInnerSize() {
  Port& p = *port_;
  const ISize inner(p.visibleWidth, p.visibleHeight);
  if (inner == p.reported) return;
  const ISize old = p.reported;
  p.reported = inner;
  IEvent sized(this, WM_SIZE, packPoint(old.width(), old.height()), packPoint(inner.width(), inner.height()));
  dispatchEvent(sized);
}

// The inner area is laid out before the handlers hear of the new size, so
// that their children's positions count from its new height.
void IViewPort::resized() {
  arrange();
  reportInnerSize();
  requestLayout();
}

void IViewPort::layout() {
  port_->pending = false;
  arrange();
  reportInnerSize();
  placeViewWindow();
}

bool IViewPort::wheel(int deltaX, int deltaY) {
  Port& p = *port_;
  // Up and down scroll vertically while that bar can scroll, else sideways.
  QScrollBar* bar = nullptr;
  int delta = 0;
  if (deltaY && !p.vertical->isHidden() && p.vertical->isEnabled()) bar = p.vertical, delta = deltaY;
  else if (!p.horizontal->isHidden() && p.horizontal->isEnabled()) bar = p.horizontal, delta = deltaX ? deltaX : deltaY;
  if (!bar || !delta) return false;
  // A notch (120) moves as many single steps as the desktop's wheel lines.
  const long pixels = static_cast<long>(delta) * QApplication::wheelScrollLines() * bar->singleStep() / 120;
  if (bar == p.vertical) scrollViewVertically(-pixels);
  else scrollViewHorizontally(-pixels);
  return true;
}

void IViewPort::placeViewWindow() {
  if (!port_->view) return;
  positionViewWindow(port_->view->handle(), viewWindowDrawRectangle());
}

void IViewPort::positionViewWindow(HWND, const IRectangle&) {
  Port& p = *port_;
  if (!p.view || !ui::widgetOf(*p.view)) return;
  p.laying = true;
  const ISize view = viewWindowSize();
  ui::widgetOf(*p.view)->setGeometry(static_cast<int>(-p.hOffset), static_cast<int>(-p.vOffset),
                                static_cast<int>(view.width()), static_cast<int>(view.height()));
  p.laying = false;
}
