#include "platform/base/IFileDialog.h"

#include "platform/base/IException.h"
#include "platform/base/IWindow.h"
#include "platform/base/ModalScript.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace {

std::atomic<IFileDialog::Implementation> implementation{nullptr};

// The folder as the window layer's dialog shows it: absolute, with no ".",
// ".." or doubled and trailing slashes. File names are the system's bytes.
std::string absoluteFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path(folder);
  if (path.is_relative()) path = std::filesystem::current_path(error) / path;
  std::string clean = path.lexically_normal().string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

// The chosen name in the folder, as the dialog gives it: an absolute name
// stays as typed.
std::string fileInFolder(const std::string& folder, const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  if (name.empty()) return folder;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

void IFileDialog::setImplementation(Implementation shown) { implementation = shown; }

IFileDialog::IFileDialog(IWindow* owner, const Settings& settings) {
  if (const Implementation shown = implementation.load()) {
    if (std::optional<std::string> chosen = shown(owner, settings)) {
      pressedOK_ = true;
      fileName_ = *chosen;
    }
    return;
  }
  uitest::ModalScript* script = uitest::ModalScript::active();
  if (!script) throw IException("The file dialog needs the application object.");
  // A name with * or ? is a pattern list: "*.wav;*.aif" becomes the one
  // filter "*.wav *.aif"; any other name is preselected.
  const std::string& initial = settings.fileName();
  const std::size_t slash = initial.rfind('/');
  const std::string folder = absoluteFolder(slash == std::string::npos ? std::string() : initial.substr(0, slash + 1));
  const std::string name = slash == std::string::npos ? initial : initial.substr(slash + 1);
  std::vector<std::string> filters;
  std::string preselected;
  if (name.find_first_of("*?") == std::string::npos) {
    preselected = name;
  } else {
    std::string filter;
    for (char c : name) filter += c == ';' ? ' ' : c;
    filters.push_back(filter);
  }
  const HWND ownerHandle = owner ? owner->handle() : 0;
  auto answer = script->takeAnswer(uitest::ShownFileDialog{ownerHandle, settings.title(), folder, filters, preselected});
  if (answer.fileName) {
    pressedOK_ = true;
    fileName_ = fileInFolder(folder, *answer.fileName);
  }
}
