/*
 * Keeps one process-wide pointer to the script constructed last, and lets that script record each
 * shown box or dialog before handing out its next answer. Boxes and dialogs draw on separate
 * queues, so an answer meant for one never goes to the other.
 */
#include "platform/base/ModalScript.h"

#include <cstdio>
#include <exception>

namespace uitest {
namespace {

ModalScript* activeScript = nullptr;

}  // namespace

ModalScript::ModalScript() { activeScript = this; }

ModalScript::~ModalScript() {
  // A script constructed later has replaced the pointer; destroying the earlier one must leave it
  // alone.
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
