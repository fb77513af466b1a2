/*
 * Holds the state settings pages share and leaves loading the controls to subclasses.
 */
#include "ui/settings/SettingsPage.h"

#include "platform/ui/INotebook.h"

SettingsPage::SettingsPage(unsigned long id, IWindow* parent, IWindow* owner, INotebook* notebook)
    : IMultiCellCanvas(id, parent, owner), notebook(notebook) {
  setBackgroundColor(IColor::paleGray());
}

SettingsPage::~SettingsPage() { delete notebookPage; }

void SettingsPage::setProfile(IProfile* profile) {
  this->profile = profile;
  // The override reads the member, so it must be set first.
  load();
}
