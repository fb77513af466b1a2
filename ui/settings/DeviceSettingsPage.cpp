/*
 * Shows the engine's devices in two lists and keeps the user's choice in the profile as a row
 * position. The constructor only lays out the empty lists; load adds a row to each list per device
 * and selects the stored rows, and apply writes the selected positions back. Both directions count
 * from 1 while the containers count from 0, so rows must stay in the order of the engine's list.
 * The profile must be set before load or apply, since both use it unchecked.
 */
#include "ui/settings/DeviceSettingsPage.h"

#include "engine/AudioMix.h"
#include "engine/AudioSettingsKeys.h"
#include "platform/base/IProfile.h"
#include "platform/ui/INotebook.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "ui/Look.h"
#include "ui/settings/DeviceRecord.h"

namespace {

using namespace audio_settings;

constexpr long kNameWidth = 175;
constexpr long kInformationWidth = 250;

// The controls' ids count on from the page's id.
enum Offset : unsigned long { kPlaybackList = 1, kRecordingList, kPlaybackLabel, kRecordingLabel };

// Position p counted from 1: 1 or less is the first row, beyond the list none.
void selectPosition(IContainerControl& list, long position) {
  // Position 3 gives index 2. The test for 1 or less comes before the cast, so 0 or a negative
  // number from the profile gives index 0 and not a huge unsigned one.
  if (ICnrObj* row = list.objectAt(position <= 1 ? 0 : static_cast<unsigned long>(position - 1)))
    list.setSelected(row);
}

// A list whose rows are all unselected (its stored position lay beyond it)
// writes nothing, never a number that names no device.
void writeSelectedPosition(IContainerControl& list, IProfile& profile, const std::string& key) {
  for (unsigned long index = 0; index < list.objectCount(); ++index)
    if (list.isSelected(list.objectAt(index))) {
      // The reverse of selectPosition: index 2 is stored as 3. The lists are single-selection, so
      // the search can end at the first selected row.
      profile.addOrReplaceElementWithKey(key, static_cast<long>(index + 1), kApplication);
      return;
    }
}

}  // namespace

DeviceSettingsPage::DeviceSettingsPage(unsigned long id, IWindow* parent, IWindow* owner, INotebook* notebook)
    : SettingsPage(id, parent, owner, notebook),
      playbackName_(&DeviceRecord::installName),
      recordingName_(&DeviceRecord::installName),
      playbackInformation_(&DeviceRecord::productInfo),
      recordingInformation_(&DeviceRecord::productInfo),
      playbackList_(id + kPlaybackList, this, this),
      recordingList_(id + kRecordingList, this, this),
      playbackLabel_(id + kPlaybackLabel, this, this),
      recordingLabel_(id + kRecordingLabel, this, this) {
  setFont(look::settingsPageFont());
  addToCell(&playbackLabel_, 1, 1).addToCell(&playbackList_, 1, 2);
  addToCell(&recordingLabel_, 1, 4).addToCell(&recordingList_, 1, 5);
  // The column and the two list rows, 2 and 5, are expandable, so extra room goes to the lists
  // while the label rows keep their height.
  setColumnWidth(1, defaultCell().width(), true);
  setRowHeight(2, defaultCell().height(), true);
  setRowHeight(5, defaultCell().height(), true);

  playbackLabel_.setText("Playback").setAlignment(IStaticText::centerCenter);
  recordingLabel_.setText("Recording").setAlignment(IStaticText::centerCenter);

  for (IContainerControl* list : {&playbackList_, &recordingList_}) {
    list->enableNotification();
    list->setRefreshOn().showDetailsViewTitles().showDetailsView().setSingleSelection();
  }
  for (IContainerColumn* column : {&playbackName_, &recordingName_})
    column->setHeadingText("Name").setDisplayWidth(kNameWidth);
  for (IContainerColumn* column : {&playbackInformation_, &recordingInformation_})
    column->setHeadingText("Information").setDisplayWidth(kInformationWidth);
  playbackList_.addColumn(&playbackName_).addColumn(&playbackInformation_);
  recordingList_.addColumn(&recordingName_).addColumn(&recordingInformation_);

  notebookPage = new IVBNotebookPage(notebook, this, resources::loadString(ids::text::kDeviceSettings));
}

// The labels, then the containers (which delete their rows), then the columns.
DeviceSettingsPage::~DeviceSettingsPage() = default;

std::string DeviceSettingsPage::title() const { return resources::loadString(ids::text::kDeviceSettings); }

IObserver& DeviceSettingsPage::dispatchNotificationEvent(const INotificationEvent&) { return *this; }

void DeviceSettingsPage::load() {
  // With no device the engine's list still holds its empty first entry,
  // which names no device: it gets no row.
  if (AudioMix* engine = AudioMix::instance()) {
    std::int32_t listed = 0;
    // The count is tested as well as the pointer: with a count of 0 the first entry is there, but
    // the loop adds nothing.
    for (const DeviceListEntry* entry = engine->deviceList(); entry && listed < engine->deviceCount();
         entry = entry->next, ++listed) {
      // Each container deletes its own rows, so one record put in both lists would be deleted
      // twice.
      playbackList_.addObject(new DeviceRecord(*entry));
      recordingList_.addObject(new DeviceRecord(*entry));
    }
  }
  // Both keys are needed: when either is missing, both lists start at their first row and the one
  // stored position is not used.
  if (profile->containsApplication(kApplication) && profile->containsKeyName(kPlayDeviceId, kApplication) &&
      profile->containsKeyName(kRecordDeviceId, kApplication)) {
    selectPosition(playbackList_, profile->integerWithKey(kPlayDeviceId, kApplication));
    selectPosition(recordingList_, profile->integerWithKey(kRecordDeviceId, kApplication));
  } else {
    selectPosition(playbackList_, 1);
    selectPosition(recordingList_, 1);
  }
}

std::int32_t DeviceSettingsPage::apply() {
  writeSelectedPosition(playbackList_, *profile, kPlayDeviceId);
  writeSelectedPosition(recordingList_, *profile, kRecordDeviceId);
  return 0;
}
