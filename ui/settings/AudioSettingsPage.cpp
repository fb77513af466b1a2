#include "ui/settings/AudioSettingsPage.h"

#include "engine/AudioMix.h"
#include "engine/AudioSettingsKeys.h"
#include "platform/base/DecimalNumber.h"
#include "platform/base/IMessageBox.h"
#include "platform/base/IProfile.h"
#include "platform/ui/INotebook.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "ui/Look.h"

#include <string_view>

namespace {

using namespace audio_settings;

// The count spin's items, kLowestBufferCount to kHighestBufferCount.
constexpr int kCountStep = static_cast<int>(kBufferCountStep);
constexpr int kCountItems = static_cast<int>(kHighestBufferCount / kBufferCountStep);
constexpr unsigned long kSpinLimit = 6;

// The controls' ids count on from the page's id, in the order they are made.
enum Offset : unsigned long {
  kBuffersHeading = 1,
  kUseDefaultBox,
  kCountSpin,
  kSizeSpin,
  kCountLabel,
  kSizeLabel,
  kResamplingHeading,
  kInterpolateButton,
  kLowQualityButton,
  kHighQualityButton,
  kCoefficientBox,
};

// Reading stops at the first non-digit, no digits give 0, a number beyond
// long gives the nearest end of it.
long baseTenNumber(std::string_view text) { return leadingDecimal(text, DecimalOverflow::saturate); }

}  // namespace

std::int32_t AudioSettingsPage::loadedUseDefaults = 1;

AudioSettingsPage::AudioSettingsPage(unsigned long id, IWindow* parent, IWindow* owner, INotebook* notebook)
    : SettingsPage(id, parent, owner, notebook),
      buffersHeading_(id + kBuffersHeading, this, this),
      useDefaultBox_(id + kUseDefaultBox, this, this),
      countSpin_(id + kCountSpin, this, this),
      sizeSpin_(id + kSizeSpin, this, this),
      countLabel_(id + kCountLabel, this, this),
      sizeLabel_(id + kSizeLabel, this, this),
      resamplingHeading_(id + kResamplingHeading, this, this),
      interpolateButton_(id + kInterpolateButton, this, this),
      lowQualityButton_(id + kLowQualityButton, this, this),
      highQualityButton_(id + kHighQualityButton, this, this),
      coefficientBox_(id + kCoefficientBox, this, this) {
  setFont(look::settingsPageFont());
  buffersHeading_.setText(resources::loadString(ids::text::kAudioBuffers));
  useDefaultBox_.setText(resources::loadString(ids::text::kUseDefault));
  countLabel_.setText(resources::loadString(ids::text::kNumberOfBuffers));
  sizeLabel_.setText(resources::loadString(ids::text::kBufferSize));
  resamplingHeading_.setText(resources::loadString(ids::text::kResamplingParameters));
  interpolateButton_.setText(resources::loadString(ids::text::kInterpolate));
  lowQualityButton_.setText(resources::loadString(ids::text::kLowQualityFilter));
  highQualityButton_.setText(resources::loadString(ids::text::kHighQualityFilter));
  coefficientBox_.setText(resources::loadString(ids::text::kFilterInterpolation));
  countSpin_.setLimit(kSpinLimit);
  sizeSpin_.setLimit(kSpinLimit);
  buffersHeading_.setFont(look::settingsPageFont().setBold());
  resamplingHeading_.setFont(look::settingsPageFont().setBold());

  // Columns 1 and 2 hold no control of their own: at the canvas's default
  // width they indent the controls under their headings.
  setColumnWidth(1, defaultCell().width()).setColumnWidth(2, defaultCell().width());
  addToCell(&buffersHeading_, 1, 1, 4, 1);
  addToCell(&useDefaultBox_, 2, 2, 3, 1);
  addToCell(&countLabel_, 3, 4).addToCell(&countSpin_, 4, 4);
  addToCell(&sizeLabel_, 3, 5).addToCell(&sizeSpin_, 4, 5);
  addToCell(&resamplingHeading_, 1, 7, 4, 1);
  addToCell(&interpolateButton_, 3, 9);
  addToCell(&lowQualityButton_, 3, 11);
  addToCell(&highQualityButton_, 3, 13);
  addToCell(&coefficientBox_, 3, 14);

  for (int item = 1; item <= kCountItems; ++item) countSpin_.addAsLast(std::to_string(item * kCountStep));
  countSpin_.setReadOnly();
  sizeSpin_.setRange(kSmallestBufferSize, kLargestBufferSize);
  sizeSpin_.spinTo(kSmallestBufferSize);

  for (ISettingButton* button : {static_cast<ISettingButton*>(&useDefaultBox_),
                                 static_cast<ISettingButton*>(&interpolateButton_),
                                 static_cast<ISettingButton*>(&lowQualityButton_),
                                 static_cast<ISettingButton*>(&highQualityButton_)}) {
    button->enableNotification();
    handleNotificationsFor(*button);
  }
  notebookPage = new IVBNotebookPage(notebook, this, resources::loadString(ids::text::kAudioSettings));
}

AudioSettingsPage::~AudioSettingsPage() {
  for (ISettingButton* button : {static_cast<ISettingButton*>(&useDefaultBox_),
                                 static_cast<ISettingButton*>(&interpolateButton_),
                                 static_cast<ISettingButton*>(&lowQualityButton_),
                                 static_cast<ISettingButton*>(&highQualityButton_)})
    stopHandlingNotificationsFor(*button);
}

std::string AudioSettingsPage::title() const { return resources::loadString(ids::text::kAudioSettings); }

IObserver& AudioSettingsPage::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() == ISettingButton::selectId) {
    const bool own = !useDefaultBox_.isSelected();
    countSpin_.enable(own);
    sizeSpin_.enable(own);
  } else if (event.notificationId() == IButton::buttonClickId) {
    if (interpolateButton_.isSelected()) {
      coefficientBox_.deselect();
      coefficientBox_.disable();
    } else {
      coefficientBox_.enable();
    }
  }
  return *this;
}

// The stored count as it stands; when it is one of the items, the arrows
// then spin on from it. A count too long for the field would show cut, and
// be written back cut: it is out of the items' range, and the nearest end
// of the range is shown.
void AudioSettingsPage::showCount(const std::string& count) {
  for (unsigned long index = 0; index < countSpin_.numberOfItems(); ++index)
    if (count == std::to_string((index + 1) * kCountStep)) {
      countSpin_.spinTo(index);
      return;
    }
  if (count.size() <= kSpinLimit)
    countSpin_.setText(count);
  else
    countSpin_.spinTo(baseTenNumber(count) > kCountStep * kCountItems ? kCountItems - 1 : 0);
}

// Shown as stored, also outside the spinning range, as a typed size is; a
// size too long for the field is out of the range, and spun into it.
void AudioSettingsPage::showSize(long size) {
  const std::string text = std::to_string(size);
  if (text.size() <= kSpinLimit)
    sizeSpin_.setText(text);
  else
    sizeSpin_.spinTo(size);
}

// A key that the program always writes with the others may still be missing
// from a hand-edited profile: the control it sets keeps its state.
void AudioSettingsPage::load() {
  if (!profile->containsApplication(kApplication)) {
    useDefaultBox_.select();
    interpolateButton_.select();
    return;
  }
  if (profile->containsKeyName(kUseDefaults, kApplication)) {
    const auto useDefaults = static_cast<std::int32_t>(profile->integerWithKey(kUseDefaults, kApplication));
    loadedUseDefaults = useDefaults;
    if (useDefaults != 0) {
      useDefaultBox_.select();
    } else {
      useDefaultBox_.deselect();
      if (profile->containsKeyName(kNumBuffers, kApplication)) showCount(profile->elementWithKey(kNumBuffers, kApplication));
      if (profile->containsKeyName(kBufferSize, kApplication))
        showSize(profile->integerWithKey(kBufferSize, kApplication));
    }
  }
  if (!profile->containsKeyName(kFilter, kApplication)) return;

  const std::string filter = profile->elementWithKey(kFilter, kApplication);
  coefficientBox_.enable();
  switch (filter.empty() ? '\0' : filter[0]) {
    case kFilterInterpolate:
      interpolateButton_.select();
      coefficientBox_.disable();
      break;
    case kFilterLowQuality: lowQualityButton_.select(); break;
    case kFilterHighQuality: highQualityButton_.select(); break;
    default: break;
  }
  if (!profile->containsKeyName(kFilterInterp, kApplication)) return;
  if (profile->integerWithKey(kFilterInterp, kApplication) != 0)
    coefficientBox_.select();
  else
    coefficientBox_.deselect();
}

std::int32_t AudioSettingsPage::apply() {
  IMessageBox box(owner());
  box.setTitle(resources::loadString(ids::text::kAudioSettings));
  const std::string count = countSpin_.text();
  if (baseTenNumber(count) % 2 != 0) {
    box.show(resources::loadString(ids::text::kOddNumberOfBuffers), IMessageBox::Icon::error,
             IMessageBox::Buttons::ok);
    return -1;
  }
  const long size = baseTenNumber(sizeSpin_.text());
  if (size % 4 != 0) {
    box.show(resources::loadString(ids::text::kBadBufferSize), IMessageBox::Icon::error, IMessageBox::Buttons::ok);
    return -1;
  }

  const bool useDefaults = useDefaultBox_.isSelected();
  profile->addOrReplaceElementWithKey(kUseDefaults, useDefaults ? 1L : 0L, kApplication);
  profile->addOrReplaceElementWithKey(kNumBuffers, count, kApplication);
  profile->addOrReplaceElementWithKey(kBufferSize, size, kApplication);
  const long filter = interpolateButton_.isSelected()  ? kFilterInterpolate
                      : lowQualityButton_.isSelected() ? kFilterLowQuality
                                                       : kFilterHighQuality;
  profile->addOrReplaceElementWithKey(kFilter, filter, kApplication);
  profile->addOrReplaceElementWithKey(kFilterInterp, coefficientBox_.isSelected() ? 1L : 0L, kApplication);

  if (useDefaults != (loadedUseDefaults != 0))
    if (AudioMix* engine = AudioMix::instance()) engine->reset();
  return 0;
}
