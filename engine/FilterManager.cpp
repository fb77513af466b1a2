#include "engine/FilterManager.h"

#include "filters/FilterInterface.h"
#include "platform/os/DebugLog.h"
#include "platform/os/Files.h"
#include "platform/base/IException.h"
#include "platform/base/IFileDialog.h"
#include "platform/base/IMessageBox.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <cstring>

namespace {

// The program's messages: error icon, OK, owned by the window where they arise.
void showError(IWindow* owner, const std::string& title, unsigned long textId) {
  try {
    IMessageBox box(owner);
    if (!title.empty()) box.setTitle(title);
    box.show(resources::loadString(textId), IMessageBox::Icon::error, IMessageBox::Buttons::ok);
  } catch (const IException&) {
    // Nothing more to tell the user than the box would have.
  }
}

// Appends the extensions of the formats a list query returned. The count is
// the filter's word: never read past the records passed, nor past a szExt.
void appendExtensions(std::string& pattern, const AUDIOINFO* infos, std::int32_t count) {
  count = std::clamp<std::int32_t>(count, 0, FILTER_MAX_FORMATS);
  for (std::int32_t i = 0; i < count; ++i) {
    if (!pattern.empty()) pattern += ';';
    pattern += "*.";
    pattern.append(infos[i].szExt, strnlen(infos[i].szExt, sizeof infos[i].szExt));
  }
}

}  // namespace

FilterManager::~FilterManager() {
  for (os::ModuleHandle module : modules) os::freeModule(module);
}

void FilterManager::discoverFilters(IWindow* owner) {
  const std::string directory = os::currentDirectory();
  const std::vector<std::string> found = os::findFiles("*.fil", directory);
  if (found.empty()) {
    showError(owner, std::string(), ids::text::kNoFilters);
    return;
  }
  bool loadedOne = false;
  for (const std::string& file : found) {
    os::ModuleHandle module = nullptr;
    std::string failName;
    const std::string path = directory + "/" + file;
    // Loading runs the module's own code, and its list query follows: a
    // module that crashes there is then named by the log's last line.
    debugLog().log("loading filter module " + path);
    if (os::loadModule(path, &module, &failName) != 0) continue;
    if (!loadedOne) {
      currentModule = module;
      loadedOne = true;
    }
    void* address = nullptr;
    if (os::queryProcAddr(module, "queryAudioInfo", &address) != 0) continue;
    AUDIOINFO infos[FILTER_MAX_FORMATS] = {};
    std::int32_t count = FILTER_MAX_FORMATS;
    if (reinterpret_cast<queryAudioInfo_t>(address)(infos, &count) != FILTER_QUERY_DONE) continue;
    modules.push_back(module);
    appendExtensions(openPattern, infos, count);
  }
}

int FilterManager::openAudioFileDialog(IWindow* owner) {
  std::string initial = openPattern;
  const std::size_t slash = currentFile.rfind('/');
  if (slash != std::string::npos) {
    initial = currentFile.substr(0, slash + 1) + openPattern;
  } else if (const std::string& started = os::startDirectory(); !started.empty()) {
    // The program's folder is current, which holds none of the user's files.
    initial = started + (started.back() == '/' ? "" : "/") + openPattern;
  }
  std::string chosen;
  try {
    IFileDialog::Settings settings;
    settings.setTitle(resources::loadString(ids::text::kOpenDialogTitle)).setFileName(initial);
    IFileDialog dialog(owner, settings);
    if (!dialog.pressedOK()) return -1;
    chosen = dialog.fileName();
  } catch (const IException&) {
    return -1;
  }
  return identifyFile(owner, chosen);
}

int FilterManager::identifyFile(IWindow* owner, const std::string& name) {
  for (os::ModuleHandle module : modules) {
    void* address = nullptr;
    if (os::queryProcAddr(module, "understandsFileFormat", &address) != 0) continue;
    if (reinterpret_cast<understandsFileFormat_t>(address)(name.c_str()) == 1) {
      currentFile = name;
      currentModule = module;
      return 0;
    }
  }
  showError(owner, resources::loadString(ids::text::kProgramName) + " - " + name, ids::text::kFileNotUnderstood);
  return -1;
}
