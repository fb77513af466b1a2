/*
 * Sends a message box to the installed implementation or, without one, to the active modal script,
 * whose answer stands in for the user's.
 */
#include "platform/base/IMessageBox.h"

#include "platform/base/IException.h"
#include "platform/base/IWindow.h"
#include "platform/base/ModalScript.h"

#include <atomic>

namespace {

// Atomic, and loaded once by show, so that the pointer tested is the pointer called.
std::atomic<IMessageBox::Implementation> implementation{nullptr};

}  // namespace

void IMessageBox::setImplementation(Implementation shown) { implementation = shown; }

// With no window system, only a script can answer; closing counts as the
// box's own close response.
IMessageBox::Response IMessageBox::show(const std::string& text, Icon icon, Buttons buttons) {
  if (const Implementation shown = implementation.load()) return shown(owner_, title_, text, icon, buttons);
  uitest::ModalScript* script = uitest::ModalScript::active();
  // With neither an implementation nor a script nobody could answer, so the text travels in the
  // exception.
  if (!script) throw IException("A message box needs the application object: " + text);
  const HWND ownerHandle = owner_ ? owner_->handle() : 0;
  auto answer = script->takeAnswer(uitest::ShownMessageBox{ownerHandle, title_, text, icon, buttons, {}});
  if (answer.response) return *answer.response;
  return buttons == Buttons::ok ? ok : cancel;
}
