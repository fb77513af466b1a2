#pragma once

#include "platform/ui/ICanvas.h"

#include <cstdint>
#include <string>

class INotebook;
class IProfile;
class IVBNotebookPage;

// The base of the settings notebook's pages: the profile they read and
// write, the notebook that shows them, and the four operations through which
// the notebook drives a page. A concrete page inserts itself into the
// notebook (notebookPage) in its constructor. Window thread.
class SettingsPage : public IMultiCellCanvas {
 public:
  // Pale gray, no profile and no notebook page yet.
  SettingsPage(unsigned long id, IWindow* parent, IWindow* owner, INotebook* notebook);
  // Deletes notebookPage, which takes the page's tab out of the notebook.
  ~SettingsPage() override;

  // Stores the profile (not owned), then loads the controls from it. The
  // notebook calls it once per page, right after making the pages.
  virtual void setProfile(IProfile* profile);
  // Checks the controls and writes the page's keys: 0 accepted, any other
  // value refused (the page has shown why).
  virtual std::int32_t apply() = 0;
  virtual std::string title() const = 0;
  // The controls from `profile`.
  virtual void load() = 0;

 protected:
  IProfile* profile = nullptr;
  INotebook* notebook;                      // not owned
  IVBNotebookPage* notebookPage = nullptr;  // owned
};
