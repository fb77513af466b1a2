/*
 * Drives a ControlCanvas through its setters, posted commands, simulated mouse clicks and one
 * dispatched notification, then compares the texts, button states and events that result. The
 * fixture builds a new frame and canvas for each test and attaches a log that observes the canvas.
 * Commands take effect only when the event queue is pumped, so the helpers that post or click pump
 * it before a test looks at the display. The two parameterized suites run the time formats and the
 * transport states from tables, each row on a canvas of its own.
 */
#include "tests/ui/ProgramApplication.h"
#include "ui/controls/ControlCanvas.h"

#include "engine/AudioMix.h"
#include "engine/TransportCode.h"
#include "resources/ResourceIds.h"

#include "platform/base/IObserver.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IMenu.h"
#include "platform/ui/TestSeam.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ids::window::kPauseButton;
using ids::window::kPlayButton;
using ids::window::kPlayInRingButton;
using ids::window::kRecordButton;
using ids::window::kStopButton;
constexpr unsigned long unknownCommand = 15001;  // no command of the canvas

IMMTime ms(std::uint32_t milliseconds) { return IMMTime::fromMilliseconds(milliseconds); }

// What the canvas's observers hear: each event's id and its notifier's window id.
class CanvasLog : public IObserver {
 public:
  struct Entry {
    INotificationId id;
    unsigned long notifierId;
  };
  std::vector<Entry> entries;
  int count(INotificationId id) const {
    int n = 0;
    for (const Entry& e : entries) n += e.id == id;
    return n;
  }
  // A notifier that is not a window is logged with id 0, so the cast's null result is never
  // dereferenced.
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    const auto* window = dynamic_cast<const IWindow*>(&event.notifier());
    entries.push_back({event.notificationId(), window ? window->id() : 0});
    return *this;
  }
};

// The canvas as the workspace makes it: in a frame, notifications enabled,
// one observer.
class ControlCanvasTest : public ::testing::Test {
 protected:
  // The log is attached before the canvas becomes the client and the frame is shown, so it hears
  // whatever these steps raise as well.
  void SetUp() override {
    ensureProgramApplication();
    frame = std::make_unique<IFrameWindow>(ids::window::kMainFrame, IWindow::desktopWindow(), nullptr,
                                           IRectangle(IPoint(100, 100), ISize(760, 120)));
    canvas = std::make_unique<ControlCanvas>(ids::window::kControlCanvas, frame.get(), frame.get());
    canvas->enableNotification();
    log.handleNotificationsFor(*canvas);
    frame->setClient(canvas.get());
    frame->show();
    // Works off the events queued by the set-up. Tests that count entries without clearing the log
    // first rely on the log still being empty after this.
    uitest::pumpUntilIdle();
  }
  // Undoes the set-up while all the objects still exist: the log lets go of the canvas, and the
  // frame gives up its client before the canvas is destroyed with the fixture.
  void TearDown() override {
    uitest::closePopUpMenus();
    log.stopHandlingNotificationsFor(*canvas);
    frame->setClient(nullptr);
  }

  // The result of the lookup is dereferenced unchecked, so the id must belong to a window of the
  // canvas.
  IWindow& button(unsigned long id) { return *canvas->windowWithId(id); }
  std::string timeText() { return static_cast<IStaticText*>(canvas->windowWithId(ids::window::kTimeText))->text(); }
  // The grid's fields by cell: row 2 the selection, row 3 the view; columns
  // 2 to 4 begin, end and length.
  std::string field(unsigned long column, unsigned long row) {
    // Both casts are unchecked: the grid must be an IMultiCellCanvas, and the cell asked for must
    // hold an entry field.
    auto* grid = static_cast<IMultiCellCanvas*>(canvas->windowWithId(ids::window::kTimeGrid));
    return static_cast<IEntryField*>(grid->windowInCell(column, row))->text();
  }
  std::array<std::string, 3> selection() { return {field(2, 2), field(3, 2), field(4, 2)}; }
  std::array<std::string, 3> view() { return {field(2, 3), field(3, 3), field(4, 3)}; }
  // Posting only queues the command. The pump delivers it, so its effects can be checked as soon
  // as this returns.
  void command(unsigned long id) {
    canvas->postEvent(WM_COMMAND, id);
    uitest::pumpUntilIdle();
  }
  // Opens the menu with a click near the canvas's corner, chooses the item, and pumps so that the
  // resulting command is handled before the return.
  void chooseFromPopUp(unsigned long item) {
    uitest::mouseClick(*canvas, IPoint(5, 5), 2);
    IPopUpMenu* menu = uitest::shownPopUpMenu();
    // A failed ASSERT leaves only this helper. The calling test runs on, and its own checks then
    // fail too.
    ASSERT_NE(menu, nullptr);
    uitest::chooseMenuItem(*menu, item);
    uitest::closePopUpMenus();
    uitest::pumpUntilIdle();
  }

  // Members are destroyed in reverse order: the log first, then the canvas, and last the frame
  // that was passed to the canvas's constructor.
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ControlCanvas> canvas;
  CanvasLog log;
};

struct TimeCase {
  std::uint32_t milliseconds;
  TimeFormat format;
  const char* text;
};

// GoogleTest finds this by its name and uses it to describe a failing case. The cast to int prints
// a format as a number, also one outside the enumeration.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.milliseconds << " ms in format " << int(c.format); }

// Derives from the fixture too, so each table row starts with a new canvas in its initial format.
class FormatTimeTest : public ControlCanvasTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(FormatTimeTest, ShowsTheTimeInTheFormat) {
  const TimeCase& c = GetParam();
  canvas->setTimeFormat(c.format);
  EXPECT_EQ(canvas->formatTime(ms(c.milliseconds)), c.text);
}

// 3723999 ms is 1 h, 2 min, 3 s and 999 ms. The last part is cut, not rounded: 999 * 30 / 1000 =
// 29.97 shows 29, and 500 * 25 / 1000 = 12.5 shows 12. Hours run on past 24. 1431655764 is the
// last time shown: times three it is 4294967292, while 1431655765 times three is the largest
// 32-bit value, and from there on the display is zero. Formats 5 and 255 give the plain zero text
// whatever the time.
INSTANTIATE_TEST_SUITE_P(
    Times, FormatTimeTest,
    ::testing::Values(TimeCase{0, TimeFormat::hoursMinutesSeconds, "0:00:00"},
                      TimeCase{0, TimeFormat::smpte30, "0:00:00:00"},
                      TimeCase{0, TimeFormat::smpte24, "0:00:00:00"},
                      TimeCase{0, TimeFormat::smpte25, "0:00:00:00"},
                      TimeCase{0, TimeFormat::compactDisc, "0:00:00:00"},
                      TimeCase{3723999, TimeFormat::hoursMinutesSeconds, "1:02:03"},
                      TimeCase{3723999, TimeFormat::smpte30, "1:02:03:29"},
                      TimeCase{3723999, TimeFormat::smpte24, "1:02:03:23"},
                      TimeCase{3723999, TimeFormat::smpte25, "1:02:03:24"},
                      TimeCase{3723999, TimeFormat::compactDisc, "1:02:03:74"},
                      TimeCase{500, TimeFormat::smpte30, "0:00:00:15"},
                      TimeCase{500, TimeFormat::smpte24, "0:00:00:12"},
                      TimeCase{500, TimeFormat::smpte25, "0:00:00:12"},
                      TimeCase{500, TimeFormat::compactDisc, "0:00:00:37"},
                      TimeCase{90000000, TimeFormat::hoursMinutesSeconds, "25:00:00"},
                      TimeCase{1431655764, TimeFormat::hoursMinutesSeconds, "397:40:55"},
                      TimeCase{1431655764, TimeFormat::smpte30, "397:40:55:22"},
                      TimeCase{1431655765, TimeFormat::hoursMinutesSeconds, "0:00:00"},
                      TimeCase{1431655765, TimeFormat::smpte30, "0:00:00:00"},
                      TimeCase{4000000000u, TimeFormat::hoursMinutesSeconds, "0:00:00"},
                      TimeCase{0xFFFFFFFFu, TimeFormat::compactDisc, "0:00:00:00"},
                      TimeCase{3723999, static_cast<TimeFormat>(5), "0:00:00"},
                      TimeCase{3723999, static_cast<TimeFormat>(255), "0:00:00"}));

TEST_F(ControlCanvasTest, ANewCanvasShowsZeroWithPlayAndRecordEnabled) {
  EXPECT_EQ(timeText(), "0:00:00");
  EXPECT_EQ(selection(), (std::array<std::string, 3>{"0:00:00", "0:00:00", "0:00:00"}));
  // The view's fields stay empty until something fills them, unlike the selection's, which start
  // with a zero time.
  EXPECT_EQ(view(), (std::array<std::string, 3>{"", "", ""}));
  EXPECT_FALSE(button(kStopButton).isEnabled());
  EXPECT_TRUE(button(kPlayButton).isEnabled());
  EXPECT_FALSE(button(kPauseButton).isEnabled());
  EXPECT_TRUE(button(kRecordButton).isEnabled());
  // No format has been set here, so this also fixes hours, minutes and seconds as the initial
  // format.
  EXPECT_EQ(canvas->formatTime(ms(3723999)), "1:02:03");
  EXPECT_EQ(canvas->position(), ms(0));
}

// The enabled state of stop, play, pause and record after each call, from
// two opposite starting states, so that "unchanged" and "toggled" show.
struct StateCase {
  const char* call;                   // reset, showStopped, or the name of the code
  std::optional<TransportCode> code;  // given: showTransportState(code)
  std::array<bool, 4> fromOn;   // after the call with all four enabled
  std::array<bool, 4> fromOff;  // after the call with all four disabled
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.call; }

// Runs each row from both starting states within one test, and so on one and the same canvas.
class TransportStateTest : public ControlCanvasTest, public ::testing::WithParamInterface<StateCase> {
 protected:
  // Forces all four buttons into the starting state, makes the row's call and reads the states
  // back in the order of the table. Forcing all four makes the second run independent of what the
  // first left on the buttons.
  std::array<bool, 4> after(bool start) {
    for (unsigned long id : {kStopButton, kPlayButton, kPauseButton, kRecordButton}) button(id).enable(start);
    const StateCase& c = GetParam();
    // Without a code the row's name picks the call, and every name other than "reset" ends in
    // showStopped(). The comparison goes through std::string so that it compares characters, not
    // pointers.
    if (c.code) canvas->showTransportState(*c.code);
    else if (c.call == std::string("reset")) canvas->reset();
    else canvas->showStopped();
    return {button(kStopButton).isEnabled(), button(kPlayButton).isEnabled(), button(kPauseButton).isEnabled(),
            button(kRecordButton).isEnabled()};
  }
};

TEST_P(TransportStateTest, SetsTheButtonsOfTheTable) {
  EXPECT_EQ(after(true), GetParam().fromOn);
  EXPECT_EQ(after(false), GetParam().fromOff);
  // The other transport buttons and the zoom buttons are never disabled.
  EXPECT_TRUE(button(kPlayInRingButton).isEnabled());
  EXPECT_TRUE(button(ids::command::kZoomOut).isEnabled());
}

// Read the two arrays together: equal values mean the call sets the button, values equal to the
// starting states mean it leaves the button alone, and opposite values mean it toggles it. Pause,
// for instance, gives stop and play false from on and true from off, so it toggles both, while
// pause and record keep their state. Record switches stop and pause on and itself off, and leaves
// play as it was. The only difference between reset and showStopped is the record button, which
// reset does not touch.
INSTANTIATE_TEST_SUITE_P(
    Calls, TransportStateTest,
    ::testing::Values(
        StateCase{"reset", std::nullopt, {false, true, false, true}, {false, true, false, false}},
        StateCase{"showStopped", std::nullopt, {false, true, false, true}, {false, true, false, true}},
        StateCase{"Stop", TransportCode::Stop, {false, true, false, true}, {false, true, false, true}},
        StateCase{"Play", TransportCode::Play, {true, true, true, true}, {true, false, true, false}},
        StateCase{"Pause", TransportCode::Pause, {false, false, true, true}, {true, true, false, false}},
        StateCase{"Record", TransportCode::Record, {true, true, true, false}, {true, false, true, false}},
        StateCase{"Rewind", TransportCode::Rewind, {true, true, true, true}, {false, false, false, false}},
        StateCase{"FastForward", TransportCode::FastForward, {true, true, true, true}, {false, false, false, false}},
        StateCase{"LoopToggle", TransportCode::LoopToggle, {true, true, true, true}, {false, false, false, false}},
        StateCase{"Cut", TransportCode::Cut, {true, true, true, true}, {false, false, false, false}}));

// On a new canvas stop is off and play on. Play switches stop and pause on, the first Pause turns
// stop and play off, and the second turns both on again.
TEST_F(ControlCanvasTest, PauseTwiceReturnsStopAndPlayToTheirStates) {
  canvas->showTransportState(TransportCode::Play);
  canvas->showTransportState(TransportCode::Pause);
  canvas->showTransportState(TransportCode::Pause);
  EXPECT_TRUE(button(kStopButton).isEnabled());
  EXPECT_TRUE(button(kPlayButton).isEnabled());
  EXPECT_TRUE(button(kPauseButton).isEnabled());
}

TEST_F(ControlCanvasTest, EachClickReachesTheObserversOnceWithTheButtonAsNotifier) {
  // Stop and pause start disabled. The loop counts through the ids, so those from kStopButton to
  // kRecordButton must be consecutive and each have a button.
  for (unsigned long id = kStopButton; id <= kRecordButton; ++id) button(id).enable();
  for (unsigned long id : {kStopButton, kPlayInRingButton, kRecordButton, ids::command::kZoomCenter,
                           ids::command::kZoomOut, ids::command::kZoomRight}) {
    // Emptied for each button, so that the size check below counts the events of one click only.
    log.entries.clear();
    uitest::click(button(id));
    uitest::pumpUntilIdle();
    // An ASSERT, because the next lines index entries[0], which does not exist in an empty log.
    ASSERT_EQ(log.entries.size(), 1u) << id;
    EXPECT_EQ(log.entries[0].id, IButton::buttonClickId);
    EXPECT_EQ(log.entries[0].notifierId, id);
  }
}

// The seven setters raise nothing that the log hears, so its single entry must come from the menu
// choice.
TEST_F(ControlCanvasTest, ThePopUpsFormatChoiceRedisplaysEverythingAndRaisesAStyleChange) {
  canvas->setSelBegin(ms(1000));
  canvas->setSelEnd(ms(3000));
  canvas->setSelLengthText(ms(2000));
  canvas->setViewBegin(ms(500));
  canvas->setViewEnd(ms(3723999));
  canvas->setViewLengthText(ms(3723499));
  canvas->setPosition(ms(3723999));
  EXPECT_EQ(selection(), (std::array<std::string, 3>{"0:00:01", "0:00:03", "0:00:02"}));

  chooseFromPopUp(ids::command::kTimeFormatSmpte25);
  EXPECT_EQ(selection(), (std::array<std::string, 3>{"0:00:01:00", "0:00:03:00", "0:00:02:00"}));
  // Begin 500 ms gives frame 500 * 25 / 1000 = 12.5, shown as 12. The length is 3723999 - 500 =
  // 3723499 ms, and its 499 ms give 12.475, again 12.
  EXPECT_EQ(view(), (std::array<std::string, 3>{"0:00:00:12", "1:02:03:24", "1:02:03:12"}));
  EXPECT_EQ(timeText(), "1:02:03:24");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].id, ControlCanvas::styleChangeId);
}

TEST_F(ControlCanvasTest, ThePopUpsZoomChoiceRaisesOneClickOfItsButtonAndNoStyleChange) {
  chooseFromPopUp(ids::command::kZoomOut);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].id, IButton::buttonClickId);
  EXPECT_EQ(log.entries[0].notifierId, ids::command::kZoomOut);  // the zoom button's id
}

TEST_F(ControlCanvasTest, EveryOtherCommandRaisesAStyleChange) {
  command(ids::command::kTimeUpdate);
  command(unknownCommand);
  EXPECT_EQ(log.count(ControlCanvas::styleChangeId), 2);
  // The total equals the number of style changes, so neither command raised an event of another
  // kind.
  EXPECT_EQ(log.entries.size(), 2u);
}

// The length text is independent of the stored begin and end: 7 s stays on display although 3 s -
// 1 s is 2 s.
TEST_F(ControlCanvasTest, ALengthTextStaysUntilAFormatChangeShowsEndMinusBegin) {
  canvas->setSelBegin(ms(1000));
  canvas->setSelEnd(ms(3000));
  canvas->setSelLengthText(ms(7000));
  EXPECT_EQ(field(4, 2), "0:00:07");
  // The format is already this one, but setting it again still redisplays the stored times. Other
  // tests use the same call to bring the fields up to date.
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  EXPECT_EQ(field(4, 2), "0:00:02");

  // An unset or zero end shows no length, whatever the begin.
  canvas->setViewBegin(ms(5000));
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  EXPECT_EQ(field(4, 3), "0:00:00");
  canvas->setViewEnd(ms(0));
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  EXPECT_EQ(field(4, 3), "0:00:00");
}

TEST_F(ControlCanvasTest, ResetZeroesTheSelectionAndClearViewTheViewAndOffsetToo) {
  canvas->setSelBegin(ms(1000));
  canvas->setSelEnd(ms(3000));
  canvas->setViewBegin(ms(2000));
  canvas->setViewEnd(ms(9000));
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  canvas->setPositionOffset(4000);
  canvas->setPosition(ms(4000));
  // Switched off first, because only then does the check below show that reset() leaves the record
  // button alone.
  button(kRecordButton).disable();

  canvas->reset();
  EXPECT_EQ(timeText(), "0:00:00");
  EXPECT_EQ(canvas->position(), ms(0));
  // Redisplays from the stored times, which shows what reset() kept: the view 2 s to 9 s with
  // length 7 s, and the offset, as position 0 plus 4000 ms gives 0:00:04.
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  EXPECT_EQ(selection(), (std::array<std::string, 3>{"0:00:00", "0:00:00", "0:00:00"}));
  EXPECT_EQ(view(), (std::array<std::string, 3>{"0:00:02", "0:00:09", "0:00:07"}));
  EXPECT_EQ(timeText(), "0:00:04");  // the offset is kept
  EXPECT_FALSE(button(kRecordButton).isEnabled());

  canvas->clearView();
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  EXPECT_EQ(view(), (std::array<std::string, 3>{"0:00:00", "0:00:00", "0:00:00"}));
  EXPECT_EQ(timeText(), "0:00:00");
}

TEST_F(ControlCanvasTest, TheOffsetIsAddedOnlyToTheTimesTheEngineReports) {
  canvas->setPositionOffset(5000);
  EXPECT_EQ(timeText(), "0:00:00");
  // Handling a time update adds the offset to the last position: 0 + 5000 ms shows as 0:00:05.
  command(ids::command::kTimeUpdate);
  EXPECT_EQ(timeText(), "0:00:05");

  // A cursor move gives its time to both: shown once, also after a format
  // change before the engine reports a time.
  canvas->setPosition(ms(61000));
  // The offset equals the position just set. Adding the two here would show 0:02:02 instead of
  // 0:01:01.
  canvas->setPositionOffset(61000);
  EXPECT_EQ(timeText(), "0:01:01");
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  EXPECT_EQ(timeText(), "0:01:01");
  canvas->setTimeFormat(TimeFormat::smpte30);
  EXPECT_EQ(timeText(), "0:01:01:00");

  // From the first reported time on, the display is the time plus the offset.
  canvas->dispatchNotificationEvent(INotificationEvent(AudioMix::timeId, *canvas, IEventData(2000ul)));
  // The notification alone leaves the display as it was. The new text, 2000 + 61000 = 63000 ms or
  // 0:01:03, appears once the queue is pumped.
  EXPECT_EQ(timeText(), "0:01:01:00");
  uitest::pumpUntilIdle();
  EXPECT_EQ(timeText(), "0:01:03:00");
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  EXPECT_EQ(timeText(), "0:01:03");
}

}  // namespace
