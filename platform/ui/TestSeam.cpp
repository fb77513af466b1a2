#include "platform/ui/TestSeam.h"

#include "platform/base/MessageQueue.h"
#include "platform/ui/WindowLayer.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>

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

}  // namespace uitest
