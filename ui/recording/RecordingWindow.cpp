/*
 * Builds the dialog that fills in a recording format: a sample rate, mono or stereo, 8 or 16 bits,
 * and line or microphone input. The constructor lays the controls out, presets all choices but the
 * rate, and registers for the rate list's notifications. Each selection in that list is copied
 * into the read-only rate field, and apply reads the rate back from there. The format is written
 * only in apply, after a rate has been chosen, so a cancelled dialog leaves it as it was.
 */
#include "ui/recording/RecordingWindow.h"

#include "engine/AudioMix.h"
#include "engine/RecordingFormat.h"
#include "platform/audio/Mci.h"
#include "platform/base/DecimalNumber.h"
#include "platform/base/IMessageBox.h"
#include "platform/ui/IResource.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "ui/Look.h"
#include "ui/dialogs/ButtonBarConnection.h"
#include "ui/recording/RecordingCapabilities.h"

#include <cstdint>

namespace {

using namespace ids::window;

// The rates a recording may take, in the order the list offers them.
constexpr std::int32_t offeredRates[] = {8000, 11025, 22050, 44100};
constexpr unsigned long rateFieldLimit = 7;

constexpr long frameLeft = 50;
constexpr long frameTopBelowDesktopTop = 165;
constexpr ISize frameSize(436, 350);

// The client canvas's grid: groups in row 1, the input group in row 2, the
// button bar in row 4; row 3 and columns 3, 5 and 7 take the extra space.
constexpr unsigned long groupRow = 1;
constexpr unsigned long inputRow = 2;
constexpr unsigned long gapRow = 3;
constexpr unsigned long buttonRow = 4;
constexpr unsigned long rateColumn = 2;
constexpr unsigned long channelColumn = 4;
constexpr unsigned long sizeColumn = 6;
constexpr unsigned long rightMarginColumn = 7;
// Counted from column 2, five columns reach column 6, so a spanning cell lies under all three
// groups and the two gaps between them.
constexpr unsigned long fullSpan = 5;

}  // namespace

// Each button or field takes its group as parent, and each group takes the canvas. Members are
// constructed in the order the class declares them, not in the order of this list, so the
// declarations must keep parents ahead of their children. The format is held by pointer and may be
// null.
RecordingWindow::RecordingWindow(unsigned long id, IWindow* parent, IWindow* owner, RecordingFormat* format,
                                 const IRectangle& rectangle, IStyle style, const std::string& title)
    : IFrameWindow(id, parent, owner, rectangle, style, title),
      clientCanvas_(FID_CLIENT, this, this),
      rateGroup_(kRateGroup, &clientCanvas_, &clientCanvas_),
      channelGroup_(kChannelGroup, &clientCanvas_, &clientCanvas_),
      sizeGroup_(kSizeGroup, &clientCanvas_, &clientCanvas_),
      rateField_(kRateField, &rateGroup_, &rateGroup_),
      rateList_(kRateList, &rateGroup_, &rateGroup_),
      monoButton_(kMonoButton, &channelGroup_, &channelGroup_),
      stereoButton_(kStereoButton, &channelGroup_, &channelGroup_),
      bits8Button_(kBits8Button, &sizeGroup_, &sizeGroup_),
      bits16Button_(kBits16Button, &sizeGroup_, &sizeGroup_),
      inputGroup_(kInputGroup, &clientCanvas_, &clientCanvas_),
      lineButton_(kLineButton, &inputGroup_, &inputGroup_),
      micButton_(kMicButton, &inputGroup_, &inputGroup_),
      buttonBar_(kButtonBar, &clientCanvas_, &clientCanvas_),
      format_(format) {
  clientCanvas_.setFont(look::dialogFont());

  // Cells are given as column, then row, then the number of columns spanned.
  clientCanvas_.addToCell(&rateGroup_, rateColumn, groupRow)
      .addToCell(&channelGroup_, channelColumn, groupRow)
      .addToCell(&sizeGroup_, sizeColumn, groupRow)
      .addToCell(&inputGroup_, rateColumn, inputRow, fullSpan)
      .addToCell(&buttonBar_, rateColumn, buttonRow, fullSpan);
  const ISize cell = IMultiCellCanvas::defaultCell();
  clientCanvas_.setRowHeight(gapRow, cell.height(), true);
  for (unsigned long column : {rateColumn + 1, channelColumn + 1, rightMarginColumn})
    clientCanvas_.setColumnWidth(column, cell.width(), true);

  // Enabling lets a control send notifications; nothing receives them until an observer registers
  // with handleNotificationsFor, as is done further down for the rate list and the button bar.
  enableNotification();
  clientCanvas_.enableNotification();
  rateField_.enableNotification();
  rateList_.enableNotification();
  for (ISetCanvas* group : {&rateGroup_, &channelGroup_, &sizeGroup_, &inputGroup_}) group->enableNotification();
  for (IRadioButton* button :
       {&monoButton_, &stereoButton_, &bits8Button_, &bits16Button_, &lineButton_, &micButton_})
    button->enableNotification();

  rateGroup_.setText(resources::loadString(ids::text::kSampleRate));
  channelGroup_.setText(resources::loadString(ids::text::kChannels));
  sizeGroup_.setText(resources::loadString(ids::text::kSamples));
  monoButton_.setText(resources::loadString(ids::text::kMono));
  stereoButton_.setText(resources::loadString(ids::text::kStereo));
  bits8Button_.setText(resources::loadString(ids::text::kEightBit));
  bits16Button_.setText(resources::loadString(ids::text::kSixteenBit));
  inputGroup_.setText(resources::loadString(ids::text::kInputType));
  lineButton_.setText(resources::loadString(ids::text::kLine));
  micButton_.setText(resources::loadString(ids::text::kMicrophone));

  for (ISetCanvas* group : {&rateGroup_, &channelGroup_, &sizeGroup_})
    group->setDeckOrientation(ISetCanvas::verticalDecks);
  inputGroup_.setDeckOrientation(ISetCanvas::horizontalDecks);

  rateField_.setReadOnly();
  rateField_.disableAutoScroll();
  rateField_.setLimit(rateFieldLimit);

  // The rate gets no preset here, so apply refuses until the user has picked one from the list.
  bits16Button_.select();
  lineButton_.select();
  stereoButton_.select();

  // Without an engine, or with one that reports no capabilities, the list offers all four rates.
  const AudioMix* engine = AudioMix::instance();
  const RecordingCapabilities* capabilities = engine ? engine->recordCapabilities() : nullptr;
  for (std::int32_t rate : offeredRates) {
    // Both limits are inclusive: a device reporting 11025 to 22050 keeps those two rates and drops
    // 8000 and 44100.
    if (capabilities && (rate > capabilities->maxRate() || rate < capabilities->minRate())) continue;
    rateList_.addAsLast(std::to_string(rate));
  }

  handleNotificationsFor(rateList_);

  // Source and target are set before the connection starts handling notifications, so the first
  // one already finds both.
  connection->source = &buttonBar_;
  connection->target = this;
  connection->enableNotification();
  connection->handleNotificationsFor(buttonBar_);

  setClient(&clientCanvas_);
  setFocus();
}

RecordingWindow::~RecordingWindow() {
  // Observers are detached here because the list, the button bar and the canvas are members,
  // destroyed only after this body has run.
  stopHandlingNotificationsFor(rateList_);
  connection->stopHandlingNotificationsFor(buttonBar_);
  setClient(nullptr);
}

IRectangle RecordingWindow::defaultFramingSpec() {
  // Positions count from the bottom of the desktop, so the top offset and the frame's height are
  // both subtracted. On a desktop 768 high the bottom edge lies at 768 - 165 - 350 = 253 and the
  // top at 603.
  const long desktopHeight = IWindow::desktopWindow()->size().height();
  const long bottom = desktopHeight - frameTopBelowDesktopTop - frameSize.height();
  return IRectangle(IPoint(frameLeft, bottom), frameSize);
}

IStyle RecordingWindow::defaultStyle() {
  return (IFrameWindow::defaultStyle() - IFrameWindow::windowList - IFrameWindow::minimizeButton -
          IFrameWindow::maximizeButton - IFrameWindow::hideButton) |
         IFrameWindow::dialogBorder | IFrameWindow::automaticIcon | IFrameWindow::noMoveWithOwner | IWindow::visible;
}

std::string RecordingWindow::defaultTitle() { return resources::loadString(ids::text::kRecording); }

void RecordingWindow::apply() {
  // Returning without dismiss keeps the dialog open after the message, with the other choices
  // intact.
  if (rateList_.selection() == IBaseListBox::notFound) {
    IMessageBox(this).show(resources::loadString(ids::text::kNoSampleRate), IMessageBox::Icon::error,
                           IMessageBox::Buttons::ok);
    return;
  }
  // With no format to fill, the choices are dropped but the dialog still ends with 1.
  if (format_) {
    format_->setSampleRate(static_cast<std::int32_t>(leadingDecimal(rateField_.text(), DecimalOverflow::saturate)));
    // Only one button of each pair is tested; whenever it is not selected, the other value is
    // stored.
    format_->setChannels(stereoButton_.isSelected() ? 2 : 1);
    format_->setBitsPerSample(bits16Button_.isSelected() ? 16 : 8);
    format_->setConnectorType(lineButton_.isSelected() ? MCI_LINE_IN_CONNECTOR : MCI_MICROPHONE_CONNECTOR);
  }
  // A result of 1 tells the dialog's accepted end from cancel's 0.
  dismiss(1);
}

void RecordingWindow::cancel() { dismiss(0); }

void RecordingWindow::help() {}

IObserver& RecordingWindow::dispatchNotificationEvent(const INotificationEvent& event) {
  // The field always shows what the list has selected, nothing when nothing.
  if (event.notificationId() == IBaseListBox::selectId) {
    // The selection is asked from the list itself, and its text is the decimal number the
    // constructor added, such as 22050, which apply later parses.
    const long selected = rateList_.selection();
    rateField_.setText(selected == IBaseListBox::notFound ? std::string()
                                                          : rateList_.itemText(static_cast<unsigned long>(selected)));
  }
  return *this;
}

bool RecordingWindow::defaultProcedure(IEvent& event) {
  // Escape, left by the focused control, ends the dialog as Cancel does.
  if (event.eventId() == WM_CHAR && event.parameter2().asUnsignedLong() == VK_ESC) {
    cancel();
    return true;
  }
  return IFrameWindow::defaultProcedure(event);
}
