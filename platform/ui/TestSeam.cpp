#include "platform/ui/TestSeam.h"

#include "platform/base/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace uitest {
namespace {

ModalScript* activeScript = nullptr;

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

ModalScript::ModalScript() { activeScript = this; }

ModalScript::~ModalScript() {
  if (activeScript == this) activeScript = nullptr;
}

ModalScript* ModalScript::active() { return activeScript; }

void runStep(const ModalScript::Step& step) {
  try {
    step();
  } catch (const std::exception& exception) {
    std::fprintf(stderr, "A modal step failed: %s\n", exception.what());
  }
}

ModalScript::BoxAnswer ModalScript::takeAnswer(const ShownMessageBox& shown) {
  boxes_.push_back(shown);
  if (boxAnswers_.empty()) return {};
  BoxAnswer answer = std::move(boxAnswers_.front());
  boxAnswers_.pop_front();
  return answer;
}

ModalScript::DialogAnswer ModalScript::takeAnswer(const ShownFileDialog& shown) {
  dialogs_.push_back(shown);
  if (dialogAnswers_.empty()) return {};
  DialogAnswer answer = std::move(dialogAnswers_.front());
  dialogAnswers_.pop_front();
  return answer;
}

}  // namespace uitest
