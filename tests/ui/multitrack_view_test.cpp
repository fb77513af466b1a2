// The multitrack view through the real widgets, headless: rows, titles,
// loading and emptying, Open and Close from the panels, solo, the layout
// and the wheel, on WAV files the tests write and open through default.fil.

#include "tests/ui/MultitrackTestSupport.h"

#include "engine/AudioSource.h"
#include "engine/FilterManager.h"
#include "platform/ui/IGraphics.h"
#include "resources/StringTable.h"
#include "ui/workspace/SharedViews.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// Drives the multitrack port through clicks, menu choices, wheel turns and scripted dialogs, then
// checks that panels, sources, views and the stream table agree. A test usually writes a WAV file,
// opens it into a slot of the table and hands file and slot to a row, whose panel gets a source
// and whose view renders the waveform. Rendering and menu commands finish through the event loop,
// so the helpers pump it before anything is checked. The stream table and the filter manager
// pointer are shared by the whole process, so what a test puts there has to be taken back.
class MultitrackViewTest : public ::testing::Test, public MultitrackFixture {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs without the
  // filter that opens its files.
  void SetUp() override { ASSERT_NE(defaultFilter(), nullptr); }
  void TearDown() override {
    // The shared pointer may be aimed at this fixture's own filters member, which dies with the
    // test, so it is cleared for the tests that follow.
    sharedFilterManager = nullptr;
    filters.modules.clear();  // the run folder's default.fil stays loaded for the other tests
    filters.currentModule = nullptr;
  }

  // Pumps after the choice so that the command has run its course on return: callers check titles,
  // slots and requestPending straight away.
  void choose(int index, unsigned long command) {
    uitest::chooseMenuItem(panel(index).popUpMenu(), command);
    uitest::pumpUntilIdle();
  }
  // Open from row `index`'s pop-up menu, the dialog answered with `path`.
  void openFromPanel(int index, const std::string& path) {
    // The filter list and the dialog's answer are both in place before the command is chosen,
    // because the file dialog opens while choose is running.
    filters.modules = {defaultFilter()};
    sharedFilterManager = &filters;
    uitest::ModalScript script;
    script.answerFileDialog(path);
    choose(index, ids::command::kTrackPanelOpen);
  }
  // A slot counts as in use while its file has a main handle. The file is dereferenced directly,
  // so pass a slot number the table has, 0 to 31.
  static bool slotInUse(int slot) { return StreamTable::instance()->fileAt(slot)->hasMainHandle(); }
  // Rows holding a loud signal, each 44,100 frames, rendered.
  void loadSignals(int rows) {
    for (int i = 0; i < rows; ++i) {
      const int slot = open(write("sig" + std::to_string(i) + ".wav", 2, fixtures::testSignal(44100, 2)));
      ASSERT_EQ(port->loadFirstEmpty(StreamTable::instance()->fileAt(slot), slot), 0);
    }
    settle();
  }
  // Pumps once so that pending layouts and loads can start their renders, waits for each strip's
  // render, then pumps again so the finished pictures reach the screen. ASSERT returns from this
  // helper only, which is why it has to return void.
  void settle() {
    uitest::pumpUntilIdle();
    for (TrackStrip* strip : port->strips()) ASSERT_TRUE(renderSettles(strip->audioView()));
    uitest::pumpUntilIdle();
  }
  // Columns of row `index`'s picture with waveform (yellow) in them.
  long waveformColumns(int index) {
    // Reads the view's own picture, not the screen, so it tells what was rendered even where
    // nothing has been painted yet.
    AudioView& view = row(index).audioView();
    const ISize picture = view.pictureSize();
    long columns = 0;
    for (long x = 0; x < picture.width(); ++x)
      for (long y = 0; y < picture.height(); ++y)
        if (GpiQueryPel(view.pictureSpace(), IPoint(x, y)) == IColor::yellow()) {
          // One yellow pixel is enough; leaving the column here keeps it from being counted twice.
          ++columns;
          break;
        }
    return columns;
  }
  // Whether the screen shows waveform in column x of row `index`'s view.
  bool shownWaveformAt(int index, long x) {
    // Reads the pixels of the window itself, so a picture that was rendered but never painted is
    // noticed here and not by waveformColumns.
    AudioView& view = row(index).audioView();
    for (long y = 0; y < view.size().height(); ++y)
      if (uitest::pixelAt(view, IPoint(x, y)) == IColor::yellow()) return true;
    return false;
  }

  FilterManager filters;
};

TEST_F(MultitrackViewTest, NewPortShows32EmptyRowsTitledTrack1To32) {
  ASSERT_EQ(port->strips().size(), 32u);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(panel(i).title(), "Track " + std::to_string(i + 1));
    EXPECT_EQ(row(i).isEmpty(), 1);
    EXPECT_EQ(row(i).id(), ids::window::kFirstTrackStrip + static_cast<unsigned long>(i));
    // Canvas cells count from 1 and rows from 0: row 0 is in cell (1, 1), row 31 in cell (1, 32).
    EXPECT_EQ(port->rowCanvas().windowInCell(1, static_cast<unsigned long>(i + 1)), &row(i));
  }
  EXPECT_EQ(port->anyEmpty(), 1);
}

TEST_F(MultitrackViewTest, RowsFillInOrderAndAClosedRowIsTheNextFilled) {
  for (const char* name : {"one.wav", "two.wav", "three.wav"}) ASSERT_EQ(load(name), 0);
  EXPECT_EQ(panel(0).title(), "one.wav");
  EXPECT_EQ(panel(1).title(), "two.wav");
  EXPECT_EQ(panel(2).title(), "three.wav");
  EXPECT_EQ(row(3).isEmpty(), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(row(i).isEmpty(), 0);
    ASSERT_NE(panel(i).source(), nullptr);
    // What is heard and what is seen must come from one file object, not from two openings of the
    // same file.
    EXPECT_EQ(panel(i).source()->file(), row(i).audioView().file());
  }
  choose(1, ids::command::kTrackPanelClose);
  EXPECT_EQ(row(1).isEmpty(), 1);
  // Rows 1 and 3 are both empty now; the lower one has to win.
  ASSERT_EQ(load("four.wav"), 0);
  EXPECT_EQ(panel(1).title(), "four.wav");
}

TEST_F(MultitrackViewTest, WithAll32RowsFullLoadFirstEmptyRefusesAndNoneIsEmpty) {
  for (int i = 0; i < 32; ++i) ASSERT_EQ(load("t" + std::to_string(i) + ".wav", 1, 441), 0) << i;
  EXPECT_EQ(port->anyEmpty(), 0);
  // The 32 loads used up the table's slots, so row 0's own file and slot are offered again. Both
  // are valid, which leaves the lack of an empty row as the reason for the -1.
  const int shown = row(0).audioView().slot();
  EXPECT_EQ(port->loadFirstEmpty(StreamTable::instance()->fileAt(shown), shown), -1);
  EXPECT_EQ(panel(31).title(), "t31.wav");
}

TEST_F(MultitrackViewTest, TitleIsTheNameAfterTheLastSlashOrTheWholeName) {
  const std::string path = write("drum.wav", 1, std::vector<int16_t>(441, 5));
  const int slot = open(path);
  ASSERT_EQ(port->loadInto(4, StreamTable::instance()->fileAt(slot), slot), 0);
  EXPECT_EQ(panel(4).title(), "drum.wav");

  char here[PATH_MAX];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The working folder is changed just around open, so that the table gets a name without a slash.
  // It belongs to the whole process and is put back before anything else uses a relative path.
  ASSERT_EQ(chdir(dir.path("").c_str()), 0);
  const int plain = open("drum.wav");
  ASSERT_EQ(chdir(here), 0);
  ASSERT_EQ(port->loadInto(5, StreamTable::instance()->fileAt(plain), plain), 0);
  EXPECT_EQ(panel(5).title(), "drum.wav");
  EXPECT_EQ(StreamTable::instance()->fileAt(plain)->fileName(), "drum.wav");
}

TEST_F(MultitrackViewTest, OpenOnALoadedRowReplacesItsFile) {
  ASSERT_EQ(load("old.wav"), 0);
  const int oldSlot = row(0).audioView().slot();
  openFromPanel(0, write("new.wav", 2, std::vector<int16_t>(882, 7)));
  EXPECT_EQ(panel(0).title(), "new.wav");
  EXPECT_EQ(panel(0).requestPending, 0);
  const int newSlot = row(0).audioView().slot();
  ASSERT_GE(newSlot, 0);
  EXPECT_TRUE(slotInUse(newSlot));
  EXPECT_EQ(StreamTable::instance()->fileAt(newSlot)->fileName(), dir.path("new.wav"));
  // The table may give the freed number out again. If old and new are equal, the slot is rightly
  // in use by new.wav, so it is checked as free only when they differ.
  if (newSlot != oldSlot) {
    EXPECT_FALSE(slotInUse(oldSlot));
  }
  ASSERT_NE(panel(0).source(), nullptr);
  EXPECT_EQ(panel(0).source()->file(), StreamTable::instance()->fileAt(newSlot));
}

TEST_F(MultitrackViewTest, OpenIntoAFullTableShowsMessage201AndLeavesTheRow) {
  const std::string path = write("any.wav", 1, std::vector<int16_t>(441, 3));
  std::vector<int> slots;
  // Each opening takes a slot of its own, even for the same path. The last one being 31 shows that
  // the table started empty and is now full.
  for (int i = 0; i < 32; ++i) slots.push_back(open(path));
  ASSERT_EQ(slots.back(), 31);
  filters.modules = {defaultFilter()};
  sharedFilterManager = &filters;
  uitest::ModalScript script;
  // Two answers are needed: the file dialog still opens with a full table, and the message box
  // follows once a file has been chosen.
  script.answerFileDialog(path);
  script.answerMessageBox(IMessageBox::ok);
  choose(2, ids::command::kTrackPanelOpen);
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, resources::loadString(ids::text::kNoStreams));
  EXPECT_EQ(script.messageBoxes()[0].icon, IMessageBox::Icon::error);
  EXPECT_EQ(panel(2).title(), "Track 3");
  EXPECT_EQ(row(2).isEmpty(), 1);
  // The request has to be cleared on refusal as well as on success.
  EXPECT_EQ(panel(2).requestPending, 0);
  // No row ever took these slots, so closing rows would not free them; the test does it itself.
  for (int slot : slots) StreamTable::instance()->releaseFile(slot);
}

TEST_F(MultitrackViewTest, CloseOnRow5EmptiesItAndFreesItsSlot) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(load("r" + std::to_string(i) + ".wav"), 0);
  const int slot = row(4).audioView().slot();
  // Kept before the close, because the panel forgets its source then. The check on source->file()
  // below reads the object afterwards, so a source must outlive the close, detached from its file.
  AudioSource* source = panel(4).source();
  ASSERT_NE(source, nullptr);
  choose(4, ids::command::kTrackPanelClose);
  EXPECT_EQ(panel(4).title(), "Track 5");
  EXPECT_EQ(row(4).isEmpty(), 1);
  EXPECT_EQ(panel(4).source(), nullptr);
  EXPECT_EQ(row(4).audioView().file(), nullptr);
  EXPECT_EQ(panel(4).requestPending, 0);
  EXPECT_FALSE(slotInUse(slot));
  EXPECT_EQ(source->file(), nullptr);
  EXPECT_EQ(panel(3).title(), "r3.wav");
}

// Refused loads change nothing: a full table gives no file and slot -1.
TEST_F(MultitrackViewTest, LoadWithoutAFileOrOutsideTheRowsAndSlotsChangesNothing) {
  ASSERT_EQ(load("kept.wav"), 0);
  AudioFile* file = row(0).audioView().file();
  const int slot = row(0).audioView().slot();
  struct Case {
    int row;
    AudioFile* file;
    int slot;
  };
  // Row and slot both run from 0 to 31, so 32 is the first value past the end and -1 the last
  // before the start. File and slot otherwise are those row 0 holds, so the last two cases can
  // fail only on the row number.
  for (const Case& c : {Case{0, nullptr, -1}, Case{0, nullptr, slot}, Case{0, file, -1}, Case{0, file, 32},
                        Case{-1, file, slot}, Case{32, file, slot}}) {
    EXPECT_EQ(port->loadInto(c.row, c.file, c.slot), -1) << c.row << " " << c.slot;
  }
  EXPECT_EQ(port->loadFirstEmpty(nullptr, -1), -1);
  EXPECT_EQ(row(0).audioView().file(), file);
  EXPECT_EQ(panel(0).title(), "kept.wav");
  // A refused load must not close the file the row already holds.
  EXPECT_TRUE(slotInUse(slot));
  EXPECT_EQ(row(1).isEmpty(), 1);
  EXPECT_EQ(panel(1).title(), "Track 2");
}

// Released, the solo gives every other row back what its own M shows.
TEST_F(MultitrackViewTest, SoloOnRow3MutesAndDisablesTheOthersAndUnlatchingRestoresThem) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(load("s" + std::to_string(i) + ".wav"), 0);
  // Row 0 is muted by its own button before the solo, to tell a mute of its own from one the solo
  // imposes.
  uitest::click(panel(0).muteButton());
  ASSERT_EQ(panel(0).source()->isMuted(), 1);
  uitest::click(panel(2).soloButton());
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(row(i).isEnabled(), i == 2) << i;
    // Rows 5 to 31 have no file and so no source; only their enabled state can be checked.
    if (AudioSource* source = panel(i).source()) {
      EXPECT_EQ(source->isMuted(), i == 2 ? 0 : 1) << i;
    }
  }
  uitest::click(panel(2).soloButton());
  for (int i = 0; i < 32; ++i) {
    EXPECT_TRUE(row(i).isEnabled()) << i;
    if (AudioSource* source = panel(i).source()) {
      // Row 0 goes back to muted because its M is still latched; rows 1 to 4 go back to sounding.
      // Simply unmuting every row on release would fail at row 0.
      EXPECT_EQ(source->isMuted(), i == 0 ? 1 : 0) << i;
    }
  }
  EXPECT_TRUE(panel(0).muteButton().isLatched());
}

// Pixels of a button's face in a colour of its own (far from any grey),
// every second one; the rounded corners show the panel's blue.
int colouredPixels(IWindow& button) {
  int count = 0;
  const ISize size = button.size();
  // Keeps 3 pixels off each edge: a button 23 wide is sampled at x = 3, 5, up to 19. One of 6
  // pixels or less either way gives 0.
  for (long x = 3; x < size.width() - 3; x += 2)
    for (long y = 3; y < size.height() - 3; y += 2) {
      const IColor c = uitest::pixelAt(button, IPoint(x, y));
      // A grey has nearly equal parts, so the spread between the largest and smallest tells colour
      // from grey at any brightness: (200, 60, 60) spreads 140 and counts, (130, 128, 125) spreads
      // 5 and does not.
      const int high = std::max({c.redMix(), c.greenMix(), c.blueMix()});
      const int low = std::min({c.redMix(), c.greenMix(), c.blueMix()});
      if (high - low > 60) ++count;
    }
  return count;
}

// The rows a solo disables grey out their buttons, latched ones too; the
// soloed row keeps its colours, and so do all rows once it is released.
TEST_F(MultitrackViewTest, ButtonsOfRowsDisabledBySoloAreGrey) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(load("g" + std::to_string(i) + ".wav"), 0);
  uitest::click(panel(0).muteButton());
  uitest::click(panel(1).soloButton());
  uitest::pumpUntilIdle();
  EXPECT_TRUE(uitest::savePicture(*frame, "multitrack_solo.png"));
  auto buttons = [&](int index) {
    SourceSettings& p = panel(index);
    return std::vector<ICustomButton*>{&p.muteButton(), &p.soloButton(), &p.leftButton(), &p.bothButton(),
                                       &p.rightButton()};
  };
  // Three kinds of disabled row: row 0 with its M latched, row 2 loaded with nothing latched, row
  // 5 empty.
  for (const int index : {0, 2, 5})
    for (ICustomButton* button : buttons(index)) EXPECT_EQ(colouredPixels(*button), 0) << index << " " << button->text();
  for (ICustomButton* button : buttons(1)) EXPECT_GT(colouredPixels(*button), 10) << button->text();
  uitest::click(panel(1).soloButton());
  uitest::pumpUntilIdle();
  // Colour coming back also shows that the zeros for rows 0 and 2 came from greying, not from a
  // button too small to sample.
  for (const int index : {0, 2})
    for (ICustomButton* button : buttons(index)) EXPECT_GT(colouredPixels(*button), 10) << index << " " << button->text();
}

TEST_F(MultitrackViewTest, EmptyingTheSoloedRowReleasesTheSolo) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(load("e" + std::to_string(i) + ".wav"), 0);
  uitest::click(panel(1).soloButton());
  ASSERT_FALSE(row(0).isEnabled());
  // The solo button goes away with its row's file, so the close has to release the solo; otherwise
  // the other rows would stay disabled.
  choose(1, ids::command::kTrackPanelClose);
  EXPECT_FALSE(panel(1).soloButton().isLatched());
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(row(i).isEnabled()) << i;
  EXPECT_EQ(panel(0).source()->isMuted(), 0);
  EXPECT_EQ(panel(2).source()->isMuted(), 0);
  // Emptying every row releases it too.
  uitest::click(panel(0).soloButton());
  ASSERT_FALSE(row(2).isEnabled());
  // A second way to empty the soloed row, which must release the solo just as the panel's Close
  // does.
  port->resetAll();
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(row(i).isEnabled()) << i;
}

TEST_F(MultitrackViewTest, ASourceLoadedWhileAnotherRowIsSoloedStartsMuted) {
  ASSERT_EQ(load("solo.wav"), 0);
  uitest::click(panel(0).soloButton());
  ASSERT_EQ(load("later.wav"), 0);
  // The solo was latched before this source existed, so the load itself has to apply it.
  EXPECT_EQ(panel(1).source()->isMuted(), 1);
  EXPECT_FALSE(row(1).isEnabled());
  uitest::click(panel(0).soloButton());
  EXPECT_EQ(panel(1).source()->isMuted(), 0);
}

// The bars come and go at layouts; measured once, then the inner area set to 800.
TEST_F(MultitrackViewTest, RowsAreFiveNarrowerThanTheVisibleAreaAnd32RowsHigh) {
  port->layoutNow();
  uitest::pumpUntilIdle();
  // What the visible area lacks of the port's width. If that is 16, the frame is made 816 wide to
  // leave 800 for the rows.
  const long bar = port->size().width() - port->viewWindowDrawRectangle().width();
  frame->sizeTo(ISize(800 + bar, 600));
  uitest::pumpUntilIdle();
  port->layoutNow();
  uitest::pumpUntilIdle();
  EXPECT_EQ(port->viewWindowDrawRectangle().width(), 800);
  // 795 is the visible 800 less 5; 2240 is 32 rows of 70.
  EXPECT_EQ(port->rowCanvas().size(), ISize(795, 2240));
  EXPECT_TRUE(port->isVerticalScrollBarShown());
  EXPECT_FALSE(port->isHorizontalScrollBarShown());
  EXPECT_EQ(row(0).size().width(), 795);
}

// A new window width gives every loaded row's view a picture of its new
// width, rendered; empty rows stay black.
TEST_F(MultitrackViewTest, LoadedRowsShowTheirWaveformAtTheirNewWidthAfterAResize) {
  loadSignals(3);
  for (int i = 0; i < 3; ++i) ASSERT_GE(waveformColumns(i), row(i).audioView().pictureSize().width() - 2) << i;
  long before = row(0).audioView().size().width();
  // After the first size the width shrinks, then grows again, so a picture kept from an earlier
  // size is wrong either way.
  for (const long frameWidth : {1100L, 640L, 900L}) {
    frame->sizeTo(ISize(frameWidth, 600));
    settle();
    const long width = row(0).audioView().size().width();
    // Without a real change of width the old pictures would pass the checks below.
    ASSERT_NE(width, before) << frameWidth;
    for (int i = 0; i < 3; ++i) {
      AudioView& view = row(i).audioView();
      EXPECT_EQ(view.size().width(), width) << i;
      // Picture widths are rounded down to a multiple of 4: a view 603 wide gets a picture of 600,
      // and the right-hand probe below looks at x = 597.
      EXPECT_EQ(view.pictureSize().width(), width / 4 * 4) << i;
      EXPECT_GE(waveformColumns(i), width / 4 * 4 - 2) << "row " << i << " at frame width " << frameWidth;
      // On the screen too, at both ends of the new width.
      EXPECT_TRUE(shownWaveformAt(i, 2)) << i;
      EXPECT_TRUE(shownWaveformAt(i, width / 4 * 4 - 3)) << i;
    }
    EXPECT_EQ(row(3).audioView().file(), nullptr);
    before = width;
  }
}

// The same moment stands at the same x in every row: the panels are one
// width whatever the names, long ones cut with an ellipsis and whole in the
// tool tip.
TEST_F(MultitrackViewTest, EveryRowStartsItsWaveformAtOneXWithOneZoom) {
  const std::string longName = std::string(240, 'n') + ".wav";
  std::string wide;
  // Each round adds five bytes, so this name has 204 bytes with its ending and the one above 244,
  // both within the usual 255-byte limit for a file name.
  for (int i = 0; i < 40; ++i) wide += "\u00c4\u6f22";  // two- and three-byte characters
  wide += ".wav";
  // "take 1 of 2.wav" is longer than ten characters but fits the panel's width.
  const std::vector<std::string> names = {"a.wav", longName, "drums and bass, take 12.wav", wide, "mmmmmmmmmmmm.wav",
                                          "take 1 of 2.wav"};
  for (const std::string& name : names) {
    // Every file has the same 44100 frames, so equal view widths must lead to equal scales.
    const int slot = open(write(name, 2, std::vector<int16_t>(44100 * 2, 1000)));
    ASSERT_EQ(port->loadFirstEmpty(StreamTable::instance()->fileAt(slot), slot), 0) << name;
  }
  settle();
  const IRectangle first = row(0).audioView().rect();
  const std::int32_t scale = row(0).audioView().scale();
  EXPECT_GT(first.width(), 400);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(panel(i).size().width(), panel(0).size().width()) << i;
    // Empty rows are held to the same rectangle, so loading a file cannot shift a row's view.
    EXPECT_EQ(row(i).audioView().rect(), first) << i;
    if (i < static_cast<int>(names.size())) {
      EXPECT_EQ(row(i).audioView().scale(), scale) << i;
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string shown = panel(static_cast<int>(i)).titleText().text();
    EXPECT_EQ(panel(static_cast<int>(i)).title(), names[i]);
    EXPECT_EQ(panel(static_cast<int>(i)).titleText().toolTip(), names[i]);
    // Whether a middling name is cut depends on the font, so both outcomes are accepted. A cut one
    // must be a true beginning of the name plus the ellipsis, three bytes in UTF-8: "drums and
    // ba…" has 15 bytes, and its first 12 are compared with the name.
    if (shown != names[i]) {
      const std::string ellipsis = "\u2026";
      ASSERT_GT(shown.size(), ellipsis.size()) << i;
      EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis) << i;
      EXPECT_EQ(names[i].compare(0, shown.size() - ellipsis.size(), shown, 0, shown.size() - ellipsis.size()), 0) << i;
    }
  }
  EXPECT_EQ(panel(0).titleText().text(), "a.wav");
  // The loop above would also accept uncut names; these two are far too long for the panel and
  // must have been cut.
  EXPECT_NE(panel(1).titleText().text(), longName);
  EXPECT_NE(panel(3).titleText().text(), wide);
  EXPECT_EQ(panel(5).titleText().text(), "take 1 of 2.wav");
  EXPECT_EQ(panel(6).titleText().text(), "Track 7");
  // Closed again, the row is titled as before, with no tool tip but its title.
  choose(1, ids::command::kTrackPanelClose);
  EXPECT_EQ(panel(1).titleText().text(), "Track 2");
  EXPECT_EQ(panel(1).titleText().toolTip(), "Track 2");
  settle();
  EXPECT_EQ(row(1).audioView().rect(), first);
  EXPECT_TRUE(uitest::savePicture(*frame, "multitrack_long_names.png"));
}

TEST_F(MultitrackViewTest, WheelOverAVolumeWithoutFocusScrollsTheRows) {
  ASSERT_EQ(load("wheel.wav"), 0);
  uitest::pumpUntilIdle();
  port->layoutNow();
  // Starting from the top is what makes an offset above 0 proof of scrolling.
  ASSERT_EQ(port->verticalOffset(), 0);
  INumericSpinButton& volume = panel(0).volumeSpin();
  uitest::turnWheel(volume, IPoint(5, 5), -3);
  uitest::pumpUntilIdle();
  EXPECT_GT(port->verticalOffset(), 0);
  // The pointer is over the spin button, so a turn it took for itself would show here. Text and
  // source must both still be at 255.
  EXPECT_EQ(volume.text(), "255");
  EXPECT_EQ(panel(0).source()->volume(), 255);
}

}  // namespace
