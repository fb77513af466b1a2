#pragma once

#include "platform/os/Module.h"

#include <string>
#include <vector>

class IWindow;

// Finds and loads the ".fil" filter modules of the current directory, builds
// the open dialog's name pattern from the formats they offer, identifies the
// filter of a file and runs the open dialog. Owned by the main frame; window
// thread only. The main frame, the workspace and the track panels read
// currentFile and currentModule directly; only this class writes them.
class FilterManager {
 public:
  FilterManager() = default;
  ~FilterManager();  // unloads the accepted modules
  FilterManager(const FilterManager&) = delete;
  FilterManager& operator=(const FilterManager&) = delete;

  // Loads every "*.fil" of the current directory and keeps those whose
  // queryAudioInfo lists formats. No such file: message 112, owned by `owner`.
  // A module that does not load is skipped; one without queryAudioInfo or
  // refusing the list stays loaded but is not kept.
  void discoverFilters(IWindow* owner);

  // The open dialog: 0 when the user chose a file that a filter accepts (it
  // becomes the current file), -1 when cancelled or no filter accepts it.
  // It starts in the current file's folder; before there is one, in the
  // folder the program was started from (os::startDirectory), or else in
  // the current directory.
  int openAudioFileDialog(IWindow* owner);

  // 0 when a filter accepts `name` (it becomes the current file and its
  // module the current module; the first module found wins), else message
  // 113 owned by `owner` and -1, the current file and module unchanged.
  int identifyFile(IWindow* owner, const std::string& name);

  // "*.ext" of every offered format joined by ";"; empty until a filter is accepted.
  std::string openPattern;
  // The file that a filter accepted last; empty at first.
  std::string currentFile;
  // The module that accepted currentFile; until then the first module that
  // discovery loaded; 0 when none.
  os::ModuleHandle currentModule = nullptr;
  // The accepted modules, in the order in which they were found.
  std::vector<os::ModuleHandle> modules;
};
