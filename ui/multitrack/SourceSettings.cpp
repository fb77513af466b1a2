/*
 * Shows the controls of one track and writes what the user sets to the bound AudioSource; without
 * a source, changes to the controls are ignored. One volume field serves three volumes: whichever
 * of L, R and B is latched decides which one it shows and sets. Values the code puts into the
 * fields go through showValue, whose flag keeps them from being taken for user input. The popup
 * menu changes no track itself: it raises requestPending and notifies, and the observer does the
 * work.
 */
#include "ui/multitrack/SourceSettings.h"

#include "engine/AudioSource.h"
#include "engine/FilterManager.h"
#include "platform/base/DecimalNumber.h"
#include "resources/ResourceIds.h"
#include "ui/Look.h"
#include "ui/workspace/SharedViews.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr IColor kGreen(0, 255, 0);
constexpr IColor kRed(255, 0, 0);
constexpr IColor kYellow(255, 255, 0);
constexpr ISize kButtonSize(14, 15);
constexpr ISize kSpinSize(38, 14);
constexpr ISize kPanelSize(70, 60);
constexpr long kTitleCharacters = 10;

constexpr long kVolumeLowest = 0;
constexpr long kVolumeHighest = 255;
constexpr unsigned long kVolumeLimit = 3;
constexpr long kBalanceLowest = -256;
constexpr long kBalanceHighest = 256;
// A count of characters, not a value: "-256" needs four with its sign, "255" only three.
constexpr unsigned long kBalanceLimit = 4;

// Pixels kept free in the title cell: the label's own measure of its text
// may round a pixel above the font's advance.
constexpr long kTitleSlack = 2;

// `text` when it fits `width` pixels of `font`, else its longest start
// (whole UTF-8 characters) that fits with an ellipsis after it.
std::string fittedText(const std::string& text, long width, const IFont& font) {
  if (font.textWidth(text) <= width) return text;
  static const std::string ellipsis = "\u2026";
  // Character boundaries: byte offsets that start no continuation byte.
  std::vector<std::size_t> ends;
  // Collects the offset just after each character. "aé" is three bytes and gives 1 and 3; offset 2
  // is left out because the byte there, of the form 10xxxxxx, continues the é.
  for (std::size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  // The whole text is known to be too wide, so high is never tried. With five characters of which
  // three fit, mid goes 2 (fits), 3 (fits), 4 (too wide), and the search stops at low = 3.
  std::size_t low = 0, high = ends.size();  // the count of characters kept lies in [low, high)
  while (high - low > 1) {
    const std::size_t mid = (low + high) / 2;
    if (font.textWidth(text.substr(0, ends[mid - 1]) + ellipsis) <= width) low = mid;
    else high = mid;
  }
  // With not even one character fitting, the ellipsis is returned alone, without a check that it
  // fits.
  return (low == 0 ? std::string() : text.substr(0, ends[low - 1])) + ellipsis;
}

void makeButton(ICustomButton& button, const char* text, const IColor& background, const IColor& foreground) {
  button.setText(text);
  button.enableLatching();
  button.setBackgroundColor(background);
  button.setForegroundColor(foreground);
  button.setMinimumSize(kButtonSize);
}

// The layer's own width for the text limit, when it is wider than the design's.
ISize atLeast(const ISize& own, const ISize& design) {
  return ISize(own.width() > design.width() ? own.width() : design.width(),
               own.height() > design.height() ? own.height() : design.height());
}

void makeSpin(INumericSpinButton& spin, long lowest, long highest, unsigned long limit, long initial) {
  spin.setRange(lowest, highest);
  spin.setLimit(limit);
  spin.setAlignment(IBaseSpinButton::right);
  spin.enableFastSpin();
  spin.setBackgroundColor(IColor::paleGray());
  // Read after setLimit, since the layer's own width depends on the text limit.
  spin.setMinimumSize(atLeast(spin.minimumSize(), kSpinSize));
  spin.setText(std::to_string(initial));
}

}  // namespace

const INotificationId SourceSettings::openId = "SourceSettings::openId";
const INotificationId SourceSettings::closeId = "SourceSettings::closeId";
const INotificationId SourceSettings::soloId = "SourceSettings::soloId";

SourceSettings::SourceSettings(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                               IStyle style)
    : IMultiCellCanvas(id, parent, owner, rectangle, style),
      solo_(ids::window::kSoloButton, this, this),
      title_(ids::window::kTrackTitle, this, this),
      mute_(ids::window::kMuteButton, this, this),
      volume_(ids::window::kVolumeSpin, this, this, IRectangle(),
              IBaseSpinButton::defaultStyle() | IBaseSpinButton::fastSpin),
      balance_(ids::window::kBalanceSpin, this, this, IRectangle(),
               IBaseSpinButton::defaultStyle() | IBaseSpinButton::fastSpin),
      left_(ids::window::kLeftButton, this, this),
      right_(ids::window::kRightButton, this, this),
      both_(ids::window::kBothButton, this, this),
      popupMenu_(ids::menu::kTrackPanel, this) {
  makeButton(solo_, "S", kGreen, IColor::white());
  makeButton(mute_, "M", kRed, IColor::white());
  makeButton(left_, "L", kYellow, IColor::black());
  makeButton(right_, "R", kYellow, IColor::black());
  makeButton(both_, "B", kGreen, IColor::black());
  // The volume field needs one of L, R and B latched to know which volume it stands for; B is the
  // start.
  both_.latch();
  title_.setForegroundColor(IColor::white());
  setTitle("");
  makeSpin(volume_, kVolumeLowest, kVolumeHighest, kVolumeLimit, kVolumeHighest);
  makeSpin(balance_, kBalanceLowest, kBalanceHighest, kBalanceLimit, 0);
  popupMenu_.setFont(look::boldDialogFont());

  setBackgroundColor(look::kStripBlue);
  setMinimumSize(kPanelSize);
  addToCell(&title_, 1, 1, 6, 1);
  addToCell(&left_, 1, 2).addToCell(&both_, 2, 2).addToCell(&right_, 3, 2);
  addToCell(&volume_, 1, 3, 3, 1).addToCell(&mute_, 4, 3);
  addToCell(&balance_, 1, 4, 3, 1).addToCell(&solo_, 4, 4);
  // Column 6 holds no control of its own and takes the spare width. The buttons and fields keep
  // their size, while the title, spanning columns 1 to 6, grows with the panel.
  setColumnWidth(6, defaultCell().width(), true);

  enableNotification();
  // S is enabled as well, though the panel does not observe it, so that its clicks reach the
  // observer outside.
  for (IWindow* control : std::initializer_list<IWindow*>{&mute_, &solo_, &volume_, &balance_, &left_, &right_, &both_})
    control->enableNotification();
  // S is the multitrack view's.
  for (IWindow* control : std::initializer_list<IWindow*>{&balance_, &volume_, &mute_, &left_, &right_, &both_})
    handleNotificationsFor(*control);
  IMenuHandler::handleEventsFor(this);
  ICommandHandler::handleEventsFor(this);
}

SourceSettings::~SourceSettings() {
  ICommandHandler::stopHandlingEventsFor(this);
  IMenuHandler::stopHandlingEventsFor(this);
  // The same six controls as in the constructor; the observer of S takes itself off.
  for (IWindow* control : std::initializer_list<IWindow*>{&balance_, &volume_, &mute_, &left_, &right_, &both_})
    stopHandlingNotificationsFor(*control);
}

void SourceSettings::setTitle(const std::string& title) {
  fullTitle_ = title;
  // Ten characters of the font the panel shows now (its row's) at the least;
  // the title spans the panel, so a laid-out panel offers the width of its
  // controls, the same in every row.
  const IFont font = title_.font();
  const long width = kTitleCharacters * font.avgCharWidth();
  // With an average character of 7 pixels the title gets at least 70. Laid out 90 wide, it has 90
  // of room and the text may take 88, the slack being taken off.
  const long room = std::max(width, title_.size().width());
  title_.setText(fittedText(title, room - kTitleSlack, font));
  title_.setToolTip(title);
  const ISize own = title_.minimumSize();
  // The minimum follows the ten characters and not the room, so a title that was once wide does
  // not keep the panel from shrinking.
  if (own.width() != width) title_.setMinimumSize(ISize(width, own.height()));
}

void SourceSettings::showValue(INumericSpinButton& spin, long value) {
  // Notifications that arrive while the flag is up are dropped by dispatchNotificationEvent, which
  // covers those sent before setText returns. The flag does not count, so calls must not be
  // nested.
  settingControls_ = true;
  spin.setText(std::to_string(value));
  settingControls_ = false;
}

void SourceSettings::bindSource(AudioSource* source) {
  // Only the volume choice, the volume and the balance go back to their starting values. M and S
  // keep their latches, which is why the multitrack view mutes a newly bound source itself.
  both_.latch();
  left_.unlatch();
  right_.unlatch();
  // Unbound while the controls reset, so the new source keeps its own values.
  source_ = nullptr;
  showValue(volume_, kVolumeHighest);
  showValue(balance_, 0);
  source_ = source;
}

bool SourceSettings::makePopUpMenu(IMenuEvent& event) {
  popupMenu_.show(event.mousePosition());
  return true;
}

bool SourceSettings::command(ICommandEvent& event) {
  switch (event.commandId()) {
    case ids::command::kTrackPanelOpen:
      if (sharedFilterManager && sharedFilterManager->openAudioFileDialog(this) == 0) {
        // Raised before the notification, because the observer looks for the flag while it is
        // being notified and the event data names no row. A dialog result other than 0 leaves the
        // flag down and sends nothing.
        requestPending = 1;
        notifyObservers(openId, 0);
      }
      break;
    case ids::command::kTrackPanelClose:
      requestPending = 1;
      notifyObservers(closeId, 0);
      break;
    default:
      break;
  }
  // Every command is reported as handled, unknown ids included.
  return true;
}

IObserver& SourceSettings::dispatchNotificationEvent(const INotificationEvent& event) {
  // This check lets buttonClicked and valueChanged use source_ without testing it again.
  if (!source_ || settingControls_) return *this;
  const auto* window = dynamic_cast<const IWindow*>(&event.notifier());
  if (!window) return *this;
  if (event.notificationId() == IButton::buttonClickId) buttonClicked(window->id());
  else if (event.notificationId() == IBaseSpinButton::valueId) valueChanged(window->id());
  return *this;
}

void SourceSettings::buttonClicked(unsigned long id) {
  switch (id) {
    case ids::window::kMuteButton:
      source_->setMuted(mute_.isLatched() ? 1 : 0);
      break;
    case ids::window::kLeftButton:
      // Only a click that latches the button selects its volume; the other two are then released,
      // so one choice holds at a time.
      if (!left_.isLatched()) break;
      right_.unlatch();
      both_.unlatch();
      // The field changes its meaning here and the source is not written. With left at 100 and
      // right at 200, L shows 100 and a later R shows 200.
      showValue(volume_, source_->leftVolume());
      break;
    case ids::window::kRightButton:
      if (!right_.isLatched()) break;
      left_.unlatch();
      both_.unlatch();
      showValue(volume_, source_->rightVolume());
      break;
    case ids::window::kBothButton:
      if (!both_.isLatched()) break;
      left_.unlatch();
      right_.unlatch();
      showValue(volume_, source_->volume());
      break;
    default:
      break;
  }
}

void SourceSettings::valueChanged(unsigned long id) {
  if (id == ids::window::kBalanceSpin) {
    const std::optional<long long> typed = startingDecimal(balance_.text());
    // Text that yields no number, as may happen halfway through typing, leaves both the source and
    // the field as they are.
    if (!typed) return;
    long value = static_cast<long>(*typed);
    if (value > kBalanceHighest || value < kBalanceLowest) {
      // 300 becomes 256 and -300 becomes -256. The field is corrected through showValue, so the
      // correction does not come back as a second change and the source is set once, below.
      value = value > kBalanceHighest ? kBalanceHighest : kBalanceLowest;
      showValue(balance_, value);
    }
    // Narrowed only after the clamp: -256 to 256 fits 16 bits, which an unchecked number need not.
    source_->setBalance(static_cast<std::int16_t>(value));
  } else if (id == ids::window::kVolumeSpin) {
    const std::optional<long long> typed = startingDecimal(volume_.text());
    if (!typed) return;
    long value = static_cast<long>(*typed);
    if (value < kVolumeLowest || value > kVolumeHighest) {
      value = value < kVolumeLowest ? kVolumeLowest : kVolumeHighest;
      showValue(volume_, value);
    }
    const auto volume = static_cast<std::int16_t>(value);
    // The clamped value goes to the one volume the latched button stands for: 300 typed with L
    // latched shows 255 and sets only the left volume.
    if (both_.isLatched()) source_->setVolume(volume);
    else if (left_.isLatched()) source_->setLeftVolume(volume);
    else if (right_.isLatched()) source_->setRightVolume(volume);
  }
}
