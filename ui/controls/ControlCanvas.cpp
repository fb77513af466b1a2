/*
 * Builds the control panel, with its transport and zoom buttons, time display and grid of
 * selection and view times, and passes button clicks on to its observers. Times are kept as values
 * beside their texts, so that a new time format can write them all again. The playing position
 * comes from the engine on the audio thread: dispatchNotificationEvent stores it in an atomic and
 * posts a command, and command then shows it on the window thread with the offset added. A
 * position set by setPosition is shown without the offset until the next engine time arrives.
 */
#include "ui/controls/ControlCanvas.h"

#include "engine/AudioMix.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "ui/Look.h"

#include <cstdio>

namespace {

constexpr IColor canvasBlue(63, 63, 127);
constexpr int transportButtonCount = 10;
constexpr int zoomButtonCount = 6;
constexpr int labelCount = 5;
constexpr unsigned long timeFieldLimit = 12;
constexpr long selectionFieldHeight = 21;

// Indexes into transportButtons_, which the constructor fills in id order from the stop button on,
// so an id less the stop button's id is the button's place.
constexpr int stopIndex = ids::window::kStopButton - ids::window::kStopButton;
constexpr int playIndex = ids::window::kPlayButton - ids::window::kStopButton;
constexpr int pauseIndex = ids::window::kPauseButton - ids::window::kStopButton;
constexpr int recordIndex = ids::window::kRecordButton - ids::window::kStopButton;

constexpr std::uint32_t msPerHour = 3600000;
constexpr std::uint32_t msPerMinute = 60000;
constexpr std::uint32_t msPerSecond = 1000;
// Frames per second by time format; hours:minutes:seconds shows no frame.
constexpr std::uint32_t framesPerSecond[] = {0, 30, 24, 25, 75};

IStyle timeFieldStyle() {
  return (IEntryField::defaultStyle() - IEntryField::autoScroll) | IEntryField::readOnly | IEntryField::margin;
}

// Two calls restore the first state, which lets a second Pause undo the first.
void toggle(IWindow& window) { window.enable(!window.isEnabled()); }

}  // namespace

// Sent after each command that is not a zoom command, the posted time update included.
const INotificationId ControlCanvas::styleChangeId = "ControlCanvas::styleChange";

// Members are initialised in the order of their declaration in the class, so a set, group or grid
// must be declared before the windows that take it as their parent.
ControlCanvas::ControlCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                             IStyle style)
    : IMultiCellCanvas(id, parent, owner, rectangle, style),
      popupMenu_(ids::menu::kControlCanvas, this),
      transportSet_(ids::window::kTransportSet, this, this),
      zoomSet_(ids::window::kZoomSet, this, this),
      timeGroup_(ids::window::kTimeGroup, this, this),
      timeText_(ids::window::kTimeText, &timeGroup_, &timeGroup_),
      timeGrid_(ids::window::kTimeGrid, this, this),
      selBeginField_(ids::window::kSelBeginField, &timeGrid_, &timeGrid_, IRectangle(), timeFieldStyle()),
      selEndField_(ids::window::kSelEndField, &timeGrid_, &timeGrid_, IRectangle(), timeFieldStyle()),
      selLengthField_(ids::window::kSelLengthField, &timeGrid_, &timeGrid_, IRectangle(), timeFieldStyle()),
      viewBeginField_(ids::window::kViewBeginField, &timeGrid_, &timeGrid_, IRectangle(), timeFieldStyle()),
      viewEndField_(ids::window::kViewEndField, &timeGrid_, &timeGrid_, IRectangle(), timeFieldStyle()),
      viewLengthField_(ids::window::kViewLengthField, &timeGrid_, &timeGrid_, IRectangle(), timeFieldStyle()),
      position_(IMMTime::fromMilliseconds(0)) {
  // The buttons and labels are made in their set canvases' order, right
  // after their parents, as the sets fill their decks in that order.
  const IRectangle buttonRectangle(IPoint(0, 0), ISize(18, 20));
  // The place in the vector, the window id and the bitmap id all advance together with i; the
  // index constants and zoomButton depend on this.
  for (int i = 0; i < transportButtonCount; ++i)
    transportButtons_.push_back(std::make_unique<IGraphicPushButton>(
        ids::window::kStopButton + i, &transportSet_, &transportSet_, ids::bitmap::kStop + i, buttonRectangle));
  // A zoom button's window id is the command it sends.
  for (int i = 0; i < zoomButtonCount; ++i)
    zoomButtons_.push_back(std::make_unique<IGraphicPushButton>(ids::command::kZoomCenter + i, &zoomSet_, &zoomSet_,
                                                                ids::bitmap::kZoomCenter + i, buttonRectangle));
  for (int i = 0; i < labelCount; ++i)
    labels_.push_back(std::make_unique<IStaticText>(ids::window::kBeginLabel + i, &timeGrid_, &timeGrid_));

  popupMenu_.setFont(look::boldDialogFont());
  transportSet_.setDeckOrientation(ISetCanvas::horizontalDecks).setDeckCount(2).setPackType(ISetCanvas::packExpanded);
  transportSet_.setMinimumSize(ISize(175, 60));
  transportButtons_.front()->setMinimumSize(ISize(27, 24));
  zoomSet_.setDeckOrientation(ISetCanvas::horizontalDecks).setDeckCount(2).setPackType(ISetCanvas::packExpanded);
  zoomSet_.setMinimumSize(ISize(115, 60));
  zoomButtons_.front()->setMinimumSize(ISize(27, 24));

  timeGroup_.setText(resources::loadString(ids::text::kTime));
  timeGroup_.setFont(look::dialogFont());
  timeGroup_.setForegroundColor(IColor::white());
  timeGroup_.setMargin(ISize(1, 1)).setPackType(ISetCanvas::packExpanded).setDeckCount(1);
  timeGroup_.setMinimumSize(ISize(150, 66));
  timeText_.setText("00:00:00");
  timeText_.setFont(IFont("Helv", 16));
  timeText_.setAlignment(IStaticText::centerCenter);
  timeText_.setBackgroundColor(canvasBlue).setForegroundColor(IColor::white());
  timeText_.setMinimumSize(ISize(146, 40));

  timeGrid_.setFont(look::dialogFont());
  timeGrid_.setMinimumSize(ISize(325, 60));
  // The string ids follow each other in the same order as the labels, so the loop index picks
  // both.
  for (int i = 0; i < labelCount; ++i) {
    IStaticText& label = *labels_[i];
    label.setText(resources::loadString(ids::text::kBegin + i));
    label.setForegroundColor(IColor::white());
  }
  // "Sel" and "View" head rows; the others head columns.
  labels_[3]->setAlignment(IStaticText::centerLeft);
  labels_[4]->setAlignment(IStaticText::centerLeft);
  for (IEntryField* field :
       {&selBeginField_, &selEndField_, &selLengthField_, &viewBeginField_, &viewEndField_, &viewLengthField_})
    field->disableAutoScroll().setLimit(timeFieldLimit);
  // Ten times the point size wide: a 9-point font gives 90. Only the three selection fields get
  // this minimum size.
  const ISize selectionFieldSize(10 * selEndField_.font().pointSize(), selectionFieldHeight);
  for (IEntryField* field : {&selBeginField_, &selEndField_, &selLengthField_}) field->setMinimumSize(selectionFieldSize);

  // Cells are given as column, row. Row 1 heads columns 2 to 4 with begin, end and length, row 2
  // holds the selection and row 3 the view; cell 1, 1 stays empty.
  timeGrid_.addToCell(labels_[0].get(), 2, 1).addToCell(labels_[1].get(), 3, 1).addToCell(labels_[2].get(), 4, 1);
  timeGrid_.addToCell(labels_[3].get(), 1, 2).addToCell(&selBeginField_, 2, 2).addToCell(&selEndField_, 3, 2);
  timeGrid_.addToCell(&selLengthField_, 4, 2);
  timeGrid_.addToCell(labels_[4].get(), 1, 3).addToCell(&viewBeginField_, 2, 3).addToCell(&viewEndField_, 3, 3);
  timeGrid_.addToCell(&viewLengthField_, 4, 3);

  // The four groups stand in the odd columns 1 to 7. The even columns hold no window and are the
  // expandable gaps between and after them.
  addToCell(&transportSet_, 1, 1, 1, 2).addToCell(&zoomSet_, 3, 1, 1, 2);
  addToCell(&timeGroup_, 5, 1).addToCell(&timeGrid_, 7, 1, 1, 2);
  for (unsigned long column : {2, 4, 6, 8}) setColumnWidth(column, defaultCell().width(), true);
  setBackgroundColor(canvasBlue);
  setMinimumSize(ISize(600, 80));

  transportSet_.enableNotification();
  zoomSet_.enableNotification();
  timeGrid_.enableNotification();
  timeText_.enableNotification();
  for (auto& button : transportButtons_) button->enableNotification();
  for (auto& button : zoomButtons_) button->enableNotification();
  for (auto& label : labels_) label->enableNotification();
  for (IEntryField* field :
       {&selBeginField_, &selEndField_, &selLengthField_, &viewBeginField_, &viewEndField_, &viewLengthField_})
    field->enableNotification();

  // Only the buttons and the engine are observed here; the other windows merely have their
  // notifications enabled for whoever observes them.
  for (auto& button : transportButtons_) handleNotificationsFor(*button);
  for (auto& button : zoomButtons_) handleNotificationsFor(*button);
  // There may be no engine, and then no playing time arrives. The pointer is kept so that the
  // destructor can tell whether the same engine is still there.
  engine_ = AudioMix::instance();
  if (engine_) handleNotificationsFor(*engine_);
  IMenuHandler::handleEventsFor(this);
  ICommandHandler::handleEventsFor(this);
  timeFormat_ = TimeFormat::hoursMinutesSeconds;
  static_cast<ControlInterface*>(this)->reset();
}

// Undoes the constructor's registrations while the buttons and fields still exist, since members
// are destroyed only after this body has run.
ControlCanvas::~ControlCanvas() {
  ICommandHandler::stopHandlingEventsFor(this);
  IMenuHandler::stopHandlingEventsFor(this);
  for (auto& button : transportButtons_) stopHandlingNotificationsFor(*button);
  for (auto& button : zoomButtons_) stopHandlingNotificationsFor(*button);
  // Waits while the audio thread is inside this observer; an engine deleted
  // before the canvas has already let it go.
  if (engine_ && AudioMix::instance() == engine_) stopHandlingNotificationsFor(*engine_);
}

// Clears the selection, the position and their texts, but leaves the view times and the position
// offset alone; clearView clears those as well.
void ControlCanvas::reset() {
  const std::string zero = zeroTime();
  selBeginField_.setText(zero);
  selEndField_.setText(zero);
  selLengthField_.setText(zero);
  timeText_.setText(zero);
  selBegin_ = IMMTime::fromMilliseconds(0);
  selEnd_ = IMMTime::fromMilliseconds(0);
  position_.store(IMMTime::fromMilliseconds(0), std::memory_order_relaxed);
  // From here refreshTimes shows position_ plus the offset again, not the time last given to
  // setPosition.
  showingSetPosition_ = false;
  transportButtons_[stopIndex]->disable();
  transportButtons_[pauseIndex]->disable();
  transportButtons_[playIndex]->enable();
}

void ControlCanvas::clearView() {
  static_cast<ControlInterface*>(this)->reset();
  // A start left over from earlier would otherwise be added to the next engine times.
  positionOffset_ = 0;
  const std::string zero = zeroTime();
  viewBeginField_.setText(zero);
  viewEndField_.setText(zero);
  viewLengthField_.setText(zero);
  viewBegin_ = IMMTime::fromMilliseconds(0);
  viewEnd_ = IMMTime::fromMilliseconds(0);
}

void ControlCanvas::showStopped() { showTransportState(TransportCode::Stop); }

// Each code changes only the buttons it concerns and leaves the rest as the previous code set
// them, so the result depends on the order of calls. Record is enabled again by Stop alone.
void ControlCanvas::showTransportState(TransportCode transportCode) {
  IWindow& stop = *transportButtons_[stopIndex];
  IWindow& play = *transportButtons_[playIndex];
  IWindow& pause = *transportButtons_[pauseIndex];
  IWindow& record = *transportButtons_[recordIndex];
  switch (transportCode) {
    case TransportCode::Stop:
      stop.disable();
      play.enable();
      pause.disable();
      record.enable();
      break;
    case TransportCode::Play:
      stop.enable();
      pause.enable();
      break;
    // Play leaves both Stop and Play enabled, so the first Pause after it disables both and the
    // next enables both again.
    case TransportCode::Pause:
      toggle(stop);
      toggle(play);
      break;
    case TransportCode::Record:
      stop.enable();
      pause.enable();
      record.disable();
      break;
    default:
      break;
  }
}

// Each part is the remainder of the next larger unit, cut and not rounded. 3,725,500 ms is 1 hour,
// 2 minutes, 5 seconds and 500 ms: "1:02:05", or "1:02:05:12" at 25 frames per second, as 500 * 25
// / 1000 is 12.5.
std::string ControlCanvas::formatTime(const IMMTime& time) const {
  const std::uint32_t ms = time.milliseconds();
  const unsigned hours = ms / msPerHour;
  const unsigned minutes = (ms % msPerHour) / msPerMinute;
  const unsigned seconds = (ms % msPerMinute) / msPerSecond;
  const std::uint32_t withinSecond = ms % msPerSecond;
  char text[32];
  const auto format = static_cast<std::size_t>(timeFormat_);
  if (timeFormat_ == TimeFormat::hoursMinutesSeconds) {
    std::snprintf(text, sizeof text, "%u:%.2u:%.2u", hours, minutes, seconds);
  } else if (format < std::size(framesPerSecond)) {
    // At most 999 * 75 / 1000, so the frame never exceeds 74 and two digits are enough.
    const unsigned frame = withinSecond * framesPerSecond[format] / msPerSecond;
    std::snprintf(text, sizeof text, "%u:%.2u:%.2u:%.2u", hours, minutes, seconds, frame);
  } else {
    // A format value beyond the table must not index it.
    return "0:00:00";
  }
  return text;
}

IMMTime ControlCanvas::timeOfMilliseconds(std::int64_t milliseconds) {
  // Above the largest exact count and below the two values that give an unset time.
  constexpr std::int64_t outOfRange = IMMTime::largestMilliseconds + std::int64_t{2};
  // Both limits are applied to the 64-bit value, because the cast below would wrap a negative or
  // too large one into a plausible time. A position of 5,000 with an offset of -6,000 gives 0.
  if (milliseconds < 0) milliseconds = 0;
  if (milliseconds > IMMTime::largestMilliseconds) milliseconds = outOfRange;
  return IMMTime::fromMilliseconds(static_cast<std::uint32_t>(milliseconds));
}

// The fields hold finished text, so all of them have to be written again from the stored times.
void ControlCanvas::setTimeFormat(TimeFormat format) {
  timeFormat_ = format;
  refreshTimes();
}

// Shows the time as given. With an offset of 2,000, a time of 5,000 reads as 5 seconds and not 7,
// and the flag keeps it so when the format changes, until an engine time arrives.
void ControlCanvas::setPosition(const IMMTime& time) {
  timeText_.setText(formatTime(time));
  position_.store(time, std::memory_order_relaxed);
  setPositionTime_ = time;
  showingSetPosition_ = true;
}

// Only stored; the display follows with the next time update or refresh.
void ControlCanvas::setPositionOffset(std::int32_t milliseconds) { positionOffset_ = milliseconds; }

// The length field is not touched here: it changes through setSelLengthText or the next
// refreshTimes.
void ControlCanvas::setSelBegin(const IMMTime& time) {
  selBegin_ = time;
  selBeginField_.setText(formatTime(time));
}

void ControlCanvas::setSelEnd(const IMMTime& time) {
  selEnd_ = time;
  selEndField_.setText(formatTime(time));
}

void ControlCanvas::setViewBegin(const IMMTime& time) {
  viewBegin_ = time;
  viewBeginField_.setText(formatTime(time));
}

void ControlCanvas::setViewEnd(const IMMTime& time) {
  viewEnd_ = time;
  viewEndField_.setText(formatTime(time));
}

// The length is not stored. A change of format replaces this text with one worked out from the
// stored begin and end.
void ControlCanvas::setSelLengthText(const IMMTime& time) { selLengthField_.setText(formatTime(time)); }

void ControlCanvas::setViewLengthText(const IMMTime& time) { viewLengthField_.setText(formatTime(time)); }

// Writes every time field anew from the stored values, lengths included: a selection from 2,000 to
// 5,000 ms gets a length of 3 seconds.
void ControlCanvas::refreshTimes() {
  // An unset or zero end has no length; never subtract from it.
  auto length = [this](const IMMTime& begin, const IMMTime& end) {
    return end.isValid() && end.count() != 0 ? formatTime(end - begin) : zeroTime();
  };
  selBeginField_.setText(formatTime(selBegin_));
  selEndField_.setText(formatTime(selEnd_));
  selLengthField_.setText(length(selBegin_, selEnd_));
  viewBeginField_.setText(formatTime(viewBegin_));
  viewEndField_.setText(formatTime(viewEnd_));
  viewLengthField_.setText(length(viewBegin_, viewEnd_));
  if (showingSetPosition_) timeText_.setText(formatTime(setPositionTime_));
  else showTime();
}

void ControlCanvas::showTime() {
  // Summed in milliseconds: a sum past the display's range shows as zero
  // rather than wrapping round the 32-bit count.
  const IMMTime position = position_.load(std::memory_order_relaxed);
  timeText_.setText(formatTime(timeOfMilliseconds(std::int64_t{position.milliseconds()} + positionOffset_)));
}

// Posting queues the command and returns without waiting for the window thread. The message
// carries no time: the handler reads position_, so an update handled late shows the newest
// position.
void ControlCanvas::postTimeUpdate() { postEvent(WM_COMMAND, ids::command::kTimeUpdate, 0); }

// The id is not checked here, so the caller must pass one from the zoom range, as command does.
// The button stays owned by the canvas.
IButton* ControlCanvas::zoomButton(unsigned long id) const {
  return zoomButtons_[id - ids::command::kZoomCenter].get();
}

// Runs on the thread of the sender. Clicks are passed on unchanged to the canvas's own observers,
// and notifications other than clicks and engine times are ignored.
IObserver& ControlCanvas::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() == IButton::buttonClickId) {
    notifyObservers(event);
  } else if (event.notificationId() == AudioMix::timeId) {
    // The audio thread: store and post, touch no window.
    position_.store(IMMTime::fromMilliseconds(static_cast<std::uint32_t>(event.eventData().asUnsignedLong())),
                    std::memory_order_relaxed);
    postTimeUpdate();
  }
  return *this;
}

bool ControlCanvas::makePopUpMenu(IMenuEvent& event) {
  // The canvas owns the menu, so the chosen item comes back as a command to command below.
  popupMenu_.show(event.mousePosition());
  return true;
}

bool ControlCanvas::command(ICommandEvent& event) {
  const unsigned long id = event.commandId();
  if (id >= ids::command::kZoomCenter && id <= ids::command::kZoomRight) {
    // Sent in the name of the button with the same id, so that observers receive a zoom from the
    // menu in the same form as a click.
    notifyObservers(INotificationEvent(IButton::buttonClickId, *zoomButton(id)));
    return true;
  }
  switch (id) {
    case ids::command::kTimeFormatCompactDisc: setTimeFormat(TimeFormat::compactDisc); break;
    case ids::command::kTimeFormatSmpte30: setTimeFormat(TimeFormat::smpte30); break;
    case ids::command::kTimeFormatSmpte25: setTimeFormat(TimeFormat::smpte25); break;
    case ids::command::kTimeFormatSmpte24: setTimeFormat(TimeFormat::smpte24); break;
    case ids::command::kTimeFormatHoursMinutesSeconds: setTimeFormat(TimeFormat::hoursMinutesSeconds); break;
    case ids::command::kTimeUpdate:
      // From here on the position is the engine's time, the offset its start.
      showingSetPosition_ = false;
      // The flag is cleared first, so a later change of format also uses the engine's time.
      showTime();
      break;
    default:
      break;
  }
  notifyObservers(styleChangeId);
  // Every command counts as handled here, also one that matched no case.
  return true;
}
