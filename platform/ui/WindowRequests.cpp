// What any thread may ask of a window (a repaint, the desktop's pointer),
// and the window's pointer and presentation space.

#include "platform/ui/PresSpace.h"
#include "platform/ui/WindowLayer.h"

#include <QWidget>

#include <mutex>
#include <optional>
#include <vector>

// Any thread: off the window thread a repaint or the desktop's pointer is
// queued to it. The queue is the layer's own, under a standard lock, and
// names windows by handle, so a window destroyed meanwhile is skipped; the
// window thread is woken after the request is in (wakeWindowThread), and
// takes the lock before it reads anything the worker wrote.
namespace {
struct Repaint {
  HWND window;
  std::optional<IRectangle> area;
};
std::mutex requestLock;
std::vector<Repaint>& pendingRepaints() {  // guarded by requestLock
  static auto* pending = new std::vector<Repaint>;
  return *pending;
}
// The last pointer asked for off the window thread; guarded by requestLock.
std::optional<ISystemPointerHandle::Identifier> pendingPointer;

void repaint(QWidget* widget, const std::optional<IRectangle>& area) {
  if (area) widget->update(ui::toQt(*area, widget->height()));
  else widget->update();
}

void invalidateFromAnyThread(const IWindow& window, const std::optional<IRectangle>& area) {
  if (!ui::widgetOf(window)) return;
  if (ui::onWindowThread()) {
    repaint(ui::widgetOf(window), area);
    return;
  }
  if (!ui::hasWindowThread()) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(requestLock);
    wake = pendingRepaints().empty();
    pendingRepaints().push_back({window.handle(), area});
  }
  if (wake) ui::wakeWindowThread();
}

void setDesktopPointer(ISystemPointerHandle::Identifier identifier) {
  if (ui::onWindowThread()) {
    {
      // One asked for earlier on another thread must not override this one.
      std::lock_guard<std::mutex> guard(requestLock);
      pendingPointer.reset();
    }
    ui::applyDesktopPointer(identifier);
    return;
  }
  if (!ui::hasWindowThread()) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(requestLock);
    wake = !pendingPointer;
    pendingPointer = identifier;
  }
  if (wake) ui::wakeWindowThread();
}
}  // namespace

void ui::runQueuedRequests() {
  std::vector<Repaint> due;
  std::optional<ISystemPointerHandle::Identifier> pointer;
  {
    std::lock_guard<std::mutex> guard(requestLock);
    due.swap(pendingRepaints());
    pointer.swap(pendingPointer);
  }
  if (pointer) ui::applyDesktopPointer(*pointer);
  for (const Repaint& request : due)
    if (IWindow* window = IWindow::windowWithHandle(request.window); window && ui::widgetOf(*window))
      repaint(ui::widgetOf(*window), request.area);
}

IWindow& IWindow::invalidate() {
  invalidateFromAnyThread(*this, std::nullopt);
  return *this;
}

IWindow& IWindow::invalidate(const IRectangle& area) {
  invalidateFromAnyThread(*this, area);
  return *this;
}

HPS IWindow::presSpace() const {
  if (!ui::widgetOf(*this)) return new IPresSpace;
  return ui::windowPresSpace(*this, nullptr).release();
}

void IWindow::releasePresSpace(HPS presSpace) const { delete presSpace; }

IWindow& IWindow::capturePointer(bool capture) {
  QWidget* const widget = ui::widgetOf(*this);
  if (!widget) return *this;
  if (capture) widget->grabMouse();
  else if (QWidget::mouseGrabber() == widget) widget->releaseMouse();
  return *this;
}

bool IWindow::hasPointerCaptured() const {
  QWidget* const widget = ui::widgetOf(*this);
  return widget && QWidget::mouseGrabber() == widget;
}

IWindow& IWindow::setMousePointer(const ISystemPointerHandle& pointer) {
  QWidget* const widget = ui::widgetOf(*this);
  const auto identifier = pointer.identifier();
  if (this == IWindow::desktopWindow()) {
    setDesktopPointer(identifier);
    return *this;
  }
  if (widget) widget->setCursor(identifier == ISystemPointerHandle::wait ? Qt::WaitCursor : Qt::ArrowCursor);
  return *this;
}
