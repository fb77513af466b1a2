#include "platform/ui/TestSeam.h"

#include "platform/base/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>

namespace uitest {
namespace {

bool onQtThread() {
  QCoreApplication* application = QCoreApplication::instance();
  return application && application->thread() == QThread::currentThread();
}

}  // namespace

void pumpUntilIdle() {
  for (;;) {
    const std::uint64_t before = msgqueue::dispatchedCount();
    if (onQtThread()) {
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

}  // namespace uitest
