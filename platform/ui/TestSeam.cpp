#include "platform/ui/TestSeam.h"

#include "platform/base/IException.h"
#include "platform/base/MessageQueue.h"
#include "platform/ui/WindowLayer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <utility>

namespace uitest {

void pumpUntilIdle() {
  for (;;) {
    const std::uint64_t before = msgqueue::dispatchedCount();
    // Asked without Qt: a worker that pumps its own queue must not call Qt.
    if (ui::onWindowThread()) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    while (msgqueue::dispatchNext()) {
    }
    if (msgqueue::dispatchedCount() == before) return;
  }
}

bool pumpUntil(const std::function<bool()>& done, long timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pumpUntilIdle();
    if (done()) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Short slices, so that the window system's timers are served as well.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    msgqueue::waitForMessage(std::clamp<long>(static_cast<long>(left), 1, 5));
  }
}

namespace {

// An application-wide filter: a frame covered by opaque children may get no
// paint event of its own, but one of theirs comes first in the same pass.
// It goes at that event; the callback waits for the loop's next turn.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(QWidget* widget, std::function<void()> painted)
      : QObject(QCoreApplication::instance()), widget_(widget), painted_(std::move(painted)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    if (!widget_) {
      QCoreApplication::instance()->removeEventFilter(this);
      deleteLater();
    } else if (target == widget_ || widget_->isAncestorOf(target)) {
      QCoreApplication::instance()->removeEventFilter(this);
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (widget_) painted_();
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::function<void()> painted_;
};

}  // namespace

void whenFirstPainted(IWindow& window, std::function<void()> painted) {
  QWidget* widget = ui::widgetOf(window);
  if (!widget) throw IException("The window has no widget to watch.");
  new FirstPaintWatch(widget, std::move(painted));
}

}  // namespace uitest
