#include "platform/ui/TestSeam.h"

#include "platform/ui/MessageQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>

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

std::optional<IMessageBox::Response> ModalScript::takeAnswer(const ShownMessageBox& shown) {
  boxes_.push_back(shown);
  if (boxAnswers_.empty()) return std::nullopt;
  IMessageBox::Response answer = boxAnswers_.front();
  boxAnswers_.pop_front();
  return answer;
}

std::optional<std::string> ModalScript::takeAnswer(const ShownFileDialog& shown) {
  dialogs_.push_back(shown);
  if (dialogAnswers_.empty()) return std::nullopt;
  std::optional<std::string> answer = dialogAnswers_.front();
  dialogAnswers_.pop_front();
  return answer;
}

}  // namespace uitest
