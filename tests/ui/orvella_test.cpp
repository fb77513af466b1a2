// The main frame as the program builds it, in a scratch folder beside a copy
// of default.fil, on the virtual card: placement from the profile, the file
// history, the exit check, a failed engine start, Retry at start-up, the
// accelerator keys, the menu's and the tool bar's commands.

#include "engine/AudioMix.h"
#include "engine/SharedProfile.h"
#include "engine/StreamTable.h"
#include "engine/ThreadPool.h"
#include "platform/audio/VirtualCard.h"
#include "platform/base/IException.h"
#include "platform/base/IProfile.h"
#include "platform/os/Files.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IResource.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "tests/platform/mmio/AudioFixtures.h"
#include "tests/support/CommandLog.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualCard.h"
#include "tests/ui/ProgramApplication.h"
#include "ui/frame/Orvella.h"
#include "ui/multitrack/MultitrackPort.h"
#include "ui/workspace/AudioWorkspace.h"
#include "ui/workspace/SharedViews.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace ids;

// Offscreen, the desktop is 1440 × 900, so that the placements below can be
// checked against its figures.
constexpr long kDesktopWidth = 1440, kDesktopHeight = 900;

class OrvellaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static initialiser runs this once per process, before ensureProgramApplication(),
    // because Qt reads QT_QPA_PLATFORM when the application object is created. Only the exact
    // value "offscreen" is replaced; another platform, or one that already carries options, is
    // left as it is.
    static const bool configured = [] {
      const char* platform = std::getenv("QT_QPA_PLATFORM");
      if (platform && std::string(platform) == "offscreen")
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORVELLA_SOURCE_DIR "/tests/ui/desktop900.json", 1);
      return true;
    }();
    (void)configured;
    ensureProgramApplication();
    dir.copyModule(ORVELLA_RUN_DIR "/default.fil", "default.fil");
  }
  void TearDown() override {
    // Playback ends while the engine is still there to be asked, then the frame goes, and only
    // then are the card's variables and the audio system reset. The frame is null when a test has
    // dropped it itself or built none.
    if (frame && frame->audioEngine()) frame->audioEngine()->stopPlayback(StopNotice::silent, DeviceRelease::release);
    frame.reset();
    testsupport::clearAudioVariables();
    audio::resetAudioSystem();
  }

  // Sets up the card before building, since the engine opens its devices from it. The new frame is
  // complete before reset() deletes an old one, so a test that starts more than once drops its
  // frame first to avoid having two at a time.
  void start(const std::vector<std::pair<std::string, std::string>>& card = {{"PACING", "fast"}}) {
    testsupport::useVirtualCard(card);
    frame.reset(buildMainFrame());
    frame->show();
    uitest::pumpUntilIdle();
  }
  // The profile object is gone when this returns, so nothing of the test's holds the file open
  // when the program starts.
  void writeProfile(const std::function<void(IProfile&)>& fill) {
    IProfile profile("orvmain.ini");
    fill(profile);
  }
  // Writes a 16-bit stereo file and returns its full path. Each frame takes two samples, so the
  // default 4410 frames are 8820 samples, a tenth of a second at 44100 Hz.
  std::string wave(const std::string& name, std::size_t frames = 4410) {
    const std::string path = dir.path(name);
    fixtures::writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::vector<int16_t>(frames * 2, 500));
    return path;
  }
  std::vector<IMenu::Item> fileMenu() { return frame->mainMenu().items(command::kFileMenu); }
  // The items after Exit: separators and history items.
  std::vector<IMenu::Item> afterExit() {
    std::vector<IMenu::Item> items = fileMenu(), tail;
    bool seen = false;
    for (const IMenu::Item& item : items) {
      // The flag is tested before it is set, so the Exit item itself stays out of the tail.
      if (seen) tail.push_back(item);
      if (item.id == command::kFileExit) seen = true;
    }
    return tail;
  }
  // Exit closes the frame but does not delete it, so a test can still ask isClosed() and the
  // engine's state afterwards.
  void exitProgram() { uitest::chooseMenuItem(*frame, command::kFileExit); uitest::pumpUntilIdle(); }

  // Members are destroyed in reverse order, so a frame still held would go before the script that
  // answers its boxes and the folder its files lie in.
  testsupport::ScratchFolder dir;
  uitest::ModalScript script;
  std::unique_ptr<Orvella> frame;
};

// The scratch folder holds no orvmain.ini yet, so these figures are the program's own defaults,
// which the placement tests below expect whenever a stored pair is not usable.
TEST_F(OrvellaTest, FirstStartPlacesTheFrameByDefaultWithNoHistory) {
  start();
  EXPECT_EQ(frame->position(), IPoint(100, 100));
  EXPECT_EQ(frame->size(), ISize(800, 600));
  EXPECT_TRUE(afterExit().empty());
  EXPECT_EQ(frame->title(), "Orvella");
  EXPECT_TRUE(script.messageBoxes().empty());
  EXPECT_EQ(ThreadPool::instance()->memberCount(), 3);
}

// Place and size are judged apart, each as a pair. A lone xvalue of 40 is ignored because yvalue
// is missing, while the case at x = 90000 falls back to place (100, 100) and still keeps its
// stored size of 700 × 500.
TEST_F(OrvellaTest, PlacementFromTheProfileUsesOnlyWholeReachableValues) {
  struct Case {
    const char* what;
    std::optional<long> x, y, width, height;
    IPoint place;
    ISize size;
  } cases[] = {
      {"both pairs", 40, 60, 700, 500, IPoint(40, 60), ISize(700, 500)},
      {"lone xvalue", 40, std::nullopt, std::nullopt, std::nullopt, IPoint(100, 100), ISize(800, 600)},
      {"lone width", std::nullopt, std::nullopt, 700, std::nullopt, IPoint(100, 100), ISize(800, 600)},
      {"size of nothing", 40, 60, 0, 500, IPoint(40, 60), ISize(800, 600)},
      {"negative height", 40, 60, 700, -3, IPoint(40, 60), ISize(800, 600)},
      {"off the screen", 90000, 60, 700, 500, IPoint(100, 100), ISize(700, 500)},
      {"below and left of it", -2000, -2000, 700, 500, IPoint(100, 100), ISize(700, 500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, keys from the case before would remain and complete a pair that this case
    // means to leave incomplete.
    std::remove("orvmain.ini");
    writeProfile([&](IProfile& p) {
      // The optional is tested for presence, not for its value, so a width of 0 is written to the
      // profile, whereas nullopt leaves the key out.
      if (c.x) p.addOrReplaceElementWithKey("xvalue", *c.x, "windowpos");
      if (c.y) p.addOrReplaceElementWithKey("yvalue", *c.y, "windowpos");
      if (c.width) p.addOrReplaceElementWithKey("width", *c.width, "windowsize");
      if (c.height) p.addOrReplaceElementWithKey("height", *c.height, "windowsize");
    });
    start();
    EXPECT_EQ(frame->position(), c.place);
    EXPECT_EQ(frame->size(), c.size);
    frame.reset();
  }
}

// Stored placements that would put the frame, or its title and menu bar, out
// of reach: the frame ends up on the desktop, no larger than it, with its
// top and left edges on it.
TEST_F(OrvellaTest, HostilePlacementsKeepTheFrameOnTheDesktop) {
  // The expected places are worked out for exactly this desktop, so on a platform with another
  // size the test stops here instead of failing case by case.
  ASSERT_EQ(IWindow::desktopWindow()->size(), ISize(kDesktopWidth, kDesktopHeight));
  constexpr long kMax = INT32_MAX, kMin = INT32_MIN, kBorderSlack = 4;
  // y is the frame's bottom edge measured upwards from the desktop's bottom, so y + height is the
  // top edge. With y = 800 and height 500 the top would be at 1300, so y drops to 900 - 500 = 400.
  // An unreachable place is replaced before the size is fitted: y = -5000 gives (100, 100), then
  // height 1200 is cut to 900 and y must become 0, hence (100, 0).
  struct Case {
    const char* what;
    long x, y, width, height;
    IPoint place;
    ISize size;
  } cases[] = {
      {"taller than the desktop", 40, 60, 700, 1200, IPoint(40, 0), ISize(700, 900)},
      {"wider than any desktop", 40, 60, 100000, 500, IPoint(0, 60), ISize(1440, 500)},
      {"largest size", 40, 60, kMax, kMax, IPoint(0, 0), ISize(1440, 900)},
      {"top above the desktop", 40, 800, 700, 500, IPoint(40, 400), ISize(700, 500)},
      {"left edge off the desktop", -300, 60, 700, 500, IPoint(0, 60), ISize(700, 500)},
      {"largest place", kMax, kMax, 700, 500, IPoint(100, 100), ISize(700, 500)},
      {"smallest place", kMin, kMin, 700, 500, IPoint(100, 100), ISize(700, 500)},
      {"smallest size", 40, 60, kMin, kMin, IPoint(40, 60), ISize(800, 600)},
      {"largest place and size", kMax, kMax, kMax, kMax, IPoint(0, 0), ISize(1440, 900)},
      {"smallest place, largest size", kMin, kMin, kMax, kMax, IPoint(0, 0), ISize(1440, 900)},
      {"far below and tall", 40, -5000, 700, 1200, IPoint(100, 0), ISize(700, 900)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("orvmain.ini");
    writeProfile([&](IProfile& p) {
      p.addOrReplaceElementWithKey("xvalue", c.x, "windowpos");
      p.addOrReplaceElementWithKey("yvalue", c.y, "windowpos");
      p.addOrReplaceElementWithKey("width", c.width, "windowsize");
      p.addOrReplaceElementWithKey("height", c.height, "windowsize");
    });
    start();
    // Copies taken before Exit, so that the stored figures can be compared with what the frame
    // showed while it was open.
    const IPoint at = frame->position();
    const ISize size = frame->size();
    // The window system may move the frame by its border's width, to keep
    // the border on the screen too.
    EXPECT_NEAR(at.x(), c.place.x(), kBorderSlack);
    EXPECT_NEAR(at.y(), c.place.y(), kBorderSlack);
    // The slack is allowed for the place only; the size must match exactly.
    EXPECT_EQ(size, c.size);
    EXPECT_LE(size.width(), kDesktopWidth);
    EXPECT_LE(size.height(), kDesktopHeight);
    EXPECT_GE(at.x(), 0);
    EXPECT_LT(at.x(), kDesktopWidth);
    // Since y counts upwards, this says the frame's top edge lies above the desktop's bottom, and
    // the next check says that it does not pass the desktop's top.
    EXPECT_GT(at.y() + size.height(), 0);
    EXPECT_LE(at.y() + size.height(), kDesktopHeight) << "the top edge on the desktop";
    // Cut to the desktop's width, the frame is wholly on it across.
    if (c.width > kDesktopWidth) {
      EXPECT_LE(at.x() + size.width(), kDesktopWidth + kBorderSlack);
    }
    // Exit writes back what the frame shows, so the next start is sane too.
    exitProgram();
    IProfile stored("orvmain.ini");
    // Compares the top edge, the sum of y and height, instead of the two values one by one.
    EXPECT_EQ(stored.integerWithKey("yvalue", "windowpos") + stored.integerWithKey("height", "windowsize"),
              at.y() + size.height());
    frame.reset();
  }
}

TEST_F(OrvellaTest, HistoryKeepsTheNewestTenAndEachItemOpensItsEntry) {
  start();
  std::vector<std::string> files;
  // Eleven files, one more than the history's ten slots, so that the last open has to push the
  // oldest entry out.
  for (int i = 0; i < 11; ++i) files.push_back(wave("take " + std::to_string(i) + ".wav"));
  ASSERT_EQ(frame->openFileByName(files[0]), 0);
  // The first file gets a separator before its item.
  auto tail = afterExit();
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_TRUE(tail[0].separator);
  EXPECT_EQ(tail[1].id, command::kFileHistoryFirst);
  EXPECT_EQ(tail[1].text, "~0 " + files[0]);
  EXPECT_EQ(frame->title(), "Orvella - " + files[0]);

  for (int i = 1; i < 11; ++i) ASSERT_EQ(frame->openFileByName(files[i]), 0);
  // The eleventh took slot 0; the oldest went.
  const auto& history = frame->fileHistory();
  // Newest first: slot 0 holds files[10], slot 9 holds files[1], and files[0] is gone.
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(history[slot], files[10 - slot]) << slot;
  tail = afterExit();
  // One separator and ten items; replacing the oldest entry adds no further item.
  ASSERT_EQ(tail.size(), 11u);
  for (int slot = 0; slot < 10; ++slot)
    EXPECT_EQ(frame->mainMenu().itemText(command::kFileHistoryFirst + slot),
              "~" + std::to_string(slot) + " " + history[slot]);

  // An entry already there does not move.
  ASSERT_EQ(frame->openFileByName(files[5]), 0);
  // files[5] sits in slot 10 - 5 = 5 and stays there after being opened again, so the list is
  // ordered by first opening, not by last use.
  for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(frame->fileHistory()[slot], files[10 - slot]);

  // Choosing an item opens what it shows.
  uitest::chooseMenuItem(*frame, command::kFileHistoryFirst + 3);
  uitest::pumpUntilIdle();
  // Slot 3 holds files[10 - 3]. The title showed files[5] until now, so the change proves that the
  // item opened its own entry.
  EXPECT_EQ(frame->title(), "Orvella - " + files[7]);

  // Exit stores the ten with the keys File1 to File10, newest first.
  exitProgram();
  EXPECT_TRUE(frame->isClosed());
  IProfile stored("orvmain.ini");
  // The profile's keys count from 1 and the slots from 0, so slot 0 is stored as File1 and slot 9
  // as File10.
  for (int slot = 0; slot < 10; ++slot)
    EXPECT_EQ(stored.elementWithKey("File" + std::to_string(slot + 1), "File History"), files[10 - slot]);
}

// Gaps in the stored history are kept: File3 fills slot 2 and takes that slot's command id and the
// "~2" in its text, although it is the only item shown.
TEST_F(OrvellaTest, HistoryWithOnlyFile3KeepsItsSlot) {
  const std::string kept = wave("kept.wav");
  writeProfile([&](IProfile& p) { p.addOrReplaceElementWithKey("File3", kept, "File History"); });
  start();
  auto tail = afterExit();
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_TRUE(tail[0].separator);
  EXPECT_EQ(tail[1].id, command::kFileHistoryFirst + 2);
  EXPECT_EQ(tail[1].text, "~2 " + kept);

  const std::string added = wave("added.wav");
  ASSERT_EQ(frame->openFileByName(added), 0);
  tail = afterExit();
  // The new file takes the free slot 0 and its item is appended with a separator of its own, so
  // the menu shows slot 2 before slot 0. The order of items follows their arrival here, not their
  // slot numbers.
  ASSERT_EQ(tail.size(), 4u);
  EXPECT_TRUE(tail[2].separator);
  EXPECT_EQ(tail[3].id, command::kFileHistoryFirst);
  EXPECT_EQ(frame->fileHistory()[0], added);
  EXPECT_EQ(frame->fileHistory()[2], kept);
}

// An entry longer than any path can be names no file: its slot stays free.
TEST_F(OrvellaTest, HistoryEntriesLongerThanAPathAreDropped) {
  // PATH_MAX counts the terminating null, so the longest usable path has PATH_MAX - 1 characters:
  // the slash and PATH_MAX - 2 letters. File1 below is one character longer and is dropped. Where
  // PATH_MAX is 4096 the limit falls between 4095 and 4096.
  const std::string longest = "/" + std::string(PATH_MAX - 2, 'a');
  writeProfile([&](IProfile& p) {
    p.addOrReplaceElementWithKey("File1", "/" + std::string(PATH_MAX - 1, 'b'), "File History");
    p.addOrReplaceElementWithKey("File2", longest, "File History");
    p.addOrReplaceElementWithKey("File3", std::string(1000000, 'c'), "File History");
  });
  start();
  const auto tail = afterExit();
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_TRUE(tail[0].separator);
  // The surviving entry keeps the slot of its key, File2, although File1 before it was dropped. It
  // is listed even though no such file exists, so only the length is judged at start-up.
  EXPECT_EQ(tail[1].id, command::kFileHistoryFirst + 1);
  EXPECT_EQ(tail[1].text, "~1 " + longest);
  EXPECT_EQ(frame->fileHistory()[0], "");
  EXPECT_EQ(frame->fileHistory()[2], "");
}

TEST_F(OrvellaTest, AFileNoFilterTakesChangesNothing) {
  start();
  // The name has the same ending as the files that open elsewhere, so it is the content that gets
  // the file refused.
  const std::string junk = dir.write("junk.wav", "not a sound");
  EXPECT_EQ(frame->openFileByName(junk), -1);
  EXPECT_EQ(frame->title(), "Orvella");
  EXPECT_TRUE(afterExit().empty());
  ASSERT_EQ(script.messageBoxes().size(), 1u);
}

// A file the filter takes but the workspace cannot open (no free track, no
// free slot) neither takes the title nor a history slot: both keep naming
// what is shown and what was opened.
TEST_F(OrvellaTest, AnOpenTheWorkspaceRefusesKeepsTitleAndHistory) {
  struct Case {
    const char* what;
    ViewKind mode;
    bool tracksFull;  // every track loaded, else every slot of the table taken
    const char* message;
  };
  const Case cases[] = {
      {"no free track", ViewKind::multitrack, true, "There is no track available"},
      {"no free slot, multitrack", ViewKind::multitrack, false, "There are no streams available - Trying closing some files"},
      {"no free slot, waveform", ViewKind::waveform, false, "There are no streams available - Trying closing some files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    AudioWorkspace& workspace = *frame->audioWorkspace();
    const std::string first = wave("first.wav", 441), other = wave("other.wav", 441);
    // The mode is set before anything is opened, because it decides whether an open needs a free
    // track as well as a free slot.
    workspace.setMode(c.mode);
    std::string title = "Orvella";
    if (c.mode == ViewKind::multitrack) {
      // The first file through the frame, into track 1.
      ASSERT_EQ(frame->openFileByName(first), 0);
      title = "Orvella - " + first;
    }
    std::vector<int> taken;
    if (c.tracksFull) {
      // These opens go to the workspace directly and so bypass the frame, whose title and history
      // keep naming the first file alone.
      while (workspace.multitrackPort().anyEmpty())
        ASSERT_EQ(workspace.openFile(first, frame->filters().currentModule), 0);
    } else {
      // Takes slots from the table until openFile() returns a negative number. The loop has no
      // step of its own: the condition opens the next one. In multitrack mode the file opened
      // above already holds a slot, so this takes just the rest.
      for (int slot; (slot = StreamTable::instance()->openFile(first, frame->filters().currentModule, 0)) >= 0;)
        taken.push_back(slot);
    }
    // Copied by value, since a reference would change along with the frame and the comparison
    // below could not fail.
    const auto history = frame->fileHistory();
    // The script lives as long as the test and collects the boxes of all the cases, so the check
    // counts from the number found here.
    const std::size_t items = afterExit().size(), boxes = script.messageBoxes().size();
    script.answerMessageBox(IMessageBox::ok);
    EXPECT_EQ(frame->openFileByName(other), -1);
    ASSERT_EQ(script.messageBoxes().size(), boxes + 1);
    EXPECT_EQ(script.messageBoxes().back().text, c.message);
    EXPECT_EQ(frame->title(), title);
    EXPECT_EQ(frame->fileHistory(), history);
    EXPECT_EQ(afterExit().size(), items);
    // These slots were taken without the workspace, which therefore knows nothing of them; the
    // test gives them back so that the next case finds free ones.
    for (int slot : taken) StreamTable::instance()->releaseFile(slot);
    frame.reset();
  }
}

TEST_F(OrvellaTest, ExitWhileRecordingIsRefusedUntilStop) {
  // Four seconds of input at real-time pace, long enough for the recording to be still running
  // when Exit is chosen.
  const std::string input = wave("input.wav", 44100 * 4);
  start({{"PACING", "realtime"}, {"INPUT", input}});
  frame->moveTo(IPoint(30, 40));
  // Queued before the transport call, which runs the format dialog modally and does not come back
  // until it is closed. The step then runs inside that dialog, picks a rate and applies it.
  uitest::postStep([] {
    uitest::selectListRow(*uitest::findWindow(window::kRateList), 2);
    uitest::click(*uitest::findWindow(window::kApplyButton));
  });
  frame->audioWorkspace()->transport(TransportCode::Record);
  ASSERT_TRUE(frame->audioEngine()->isRecording());
  exitProgram();
  EXPECT_FALSE(frame->isClosed());
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, "You must stop recording before exiting program");
  // The profile did not exist at the start, so a missing section shows that a refused exit stores
  // nothing.
  EXPECT_FALSE(IProfile("orvmain.ini").containsApplication("windowpos"));

  uitest::chooseMenuItem(*frame, command::kControlStop);
  uitest::pumpUntilIdle();
  ASSERT_FALSE(frame->audioEngine()->isRecording());
  exitProgram();
  EXPECT_TRUE(frame->isClosed());
  IProfile stored("orvmain.ini");
  // The place set by moveTo() and the default size: what is stored is the frame's state at the
  // exit that succeeded, not at the start.
  EXPECT_EQ(stored.integerWithKey("xvalue", "windowpos"), 30);
  EXPECT_EQ(stored.integerWithKey("yvalue", "windowpos"), 40);
  EXPECT_EQ(stored.integerWithKey("width", "windowsize"), 800);
  EXPECT_EQ(stored.integerWithKey("height", "windowsize"), 600);
}

// Playing, unlike recording, does not hold up the exit. The file lasts five seconds at real-time
// pace, so it cannot simply have run out by itself when the engine is found stopped.
TEST_F(OrvellaTest, ExitWhilePlayingStopsFirst) {
  start({{"PACING", "realtime"}});
  ASSERT_EQ(frame->openFileByName(wave("long.wav", 44100 * 5)), 0);
  uitest::chooseMenuItem(*frame, command::kControlPlay);
  uitest::pumpUntilIdle();
  ASSERT_TRUE(frame->audioEngine()->isPlaying());
  exitProgram();
  EXPECT_FALSE(frame->audioEngine()->isPlaying());
  EXPECT_TRUE(frame->isClosed());
}

TEST_F(OrvellaTest, AFailedEngineStartShowsItsMessageClosesAndLeavesTheProfile) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> card;
    int opensThatWork;  // then every open fails; -1: no limit
    const char* message;
  } cases[] = {
      {"no device", {{"DEVICES", "0"}}, -1, "There are no soundcards installed -- Closing"},
      // The playback device opens, the recording device no longer does.
      {"recording device gone", {{"PACING", "fast"}}, 1, "Multimedia system did not initialize properly -- Closing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Seeds only part of what Exit writes: yvalue and the windowsize section are left out, so that
    // either one turning up later would give away a write.
    writeProfile([](IProfile& p) {
      p.addOrReplaceElementWithKey("xvalue", 5L, "windowpos");
      p.addOrReplaceElementWithKey("File1", "/old.wav", "File History");
      p.addOrReplaceElementWithKey("playDeviceID", 1L, "AudioSettings");
      p.addOrReplaceElementWithKey("recordDeviceID", 2L, "AudioSettings");
    });
    // A script for each case, so that the count of boxes starts from zero.
    uitest::ModalScript boxes;
    testsupport::useVirtualCard(c.card);
    // The limit on opens has to come after the card is set up and before the frame is built, which
    // is why this test does not go through start().
    audio::virtualcard::failOpensAfter(c.opensThatWork);
    frame.reset(buildMainFrame());
    frame->show();
    uitest::pumpUntilIdle();
    ASSERT_EQ(boxes.messageBoxes().size(), 1u);
    EXPECT_EQ(boxes.messageBoxes()[0].text, c.message);
    EXPECT_EQ(boxes.messageBoxes()[0].icon, IMessageBox::Icon::error);
    EXPECT_TRUE(frame->isClosed());
    // The frame goes before the profile is read, so a write made during its destruction would be
    // noticed too.
    frame.reset();
    IProfile stored("orvmain.ini");
    EXPECT_EQ(stored.integerWithKey("xvalue", "windowpos"), 5);
    EXPECT_FALSE(stored.containsKeyName("yvalue", "windowpos"));
    EXPECT_FALSE(stored.containsApplication("windowsize"));
    EXPECT_EQ(stored.elementWithKey("File1", "File History"), "/old.wav");
    // The next case must not inherit this one's settings, such as a card with no devices.
    testsupport::clearAudioVariables();
    audio::resetAudioSystem();
  }
}

TEST_F(OrvellaTest, RetryAfterAFailedConstructionBuildsOneFrame) {
  testsupport::useVirtualCard({{"PACING", "fast"}});
  int attempts = 0;
  AudioMix* failedEngine = nullptr;
  // Starts as true, so the test fails if the catch block below is never reached.
  bool sharedLeftOver = true;
  script.answerMessageBox(IMessageBox::retry);
  // constructMainFrame() calls the builder, shows a box with Retry and Cancel if it throws, and
  // calls it again after Retry. The answer is therefore queued beforehand, and the attempts are
  // counted inside the builder.
  Orvella* built = constructMainFrame([&]() -> Orvella* {
    ++attempts;
    if (attempts == 1) {
      // The first attempt finds no accelerator table: it fails late, when
      // the engine, the workers and the menus are made.
      registerResourceTables({&resources::findMenu, nullptr, &resources::findBitmap, &resources::findIcon});
      try {
        return buildMainFrame();
      } catch (...) {
        // By the time the exception arrives here the failed attempt has been unwound, so an engine
        // or a shared menu bar, profile or filter manager that still exists would be a leftover
        // the second attempt would run into.
        failedEngine = AudioMix::instance();
        sharedLeftOver = sharedMenuBar || sharedProfile || sharedFilterManager;
        // The full tables go back before the exception is passed on, because the next attempt
        // starts as soon as Retry is answered.
        resources::registerWithLayer();
        throw;
      }
    }
    return buildMainFrame();
  });
  ASSERT_NE(built, nullptr);
  frame.reset(built);
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(failedEngine, nullptr);
  EXPECT_FALSE(sharedLeftOver);
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].buttons, IMessageBox::Buttons::retryCancel);
  EXPECT_EQ(script.messageBoxes()[0].icon, IMessageBox::Icon::none);
  // No frame exists at that moment, so the box has no owner.
  EXPECT_EQ(script.messageBoxes()[0].owner, HWND(0));
  EXPECT_EQ(AudioMix::instance(), frame->audioEngine());
  // Three members, as after an ordinary start: the workers of the failed attempt are gone and not
  // added to the new ones.
  EXPECT_EQ(ThreadPool::instance()->memberCount(), 3);
  EXPECT_EQ(uitest::findWindow(window::kMainFrame), frame.get());
}

TEST_F(OrvellaTest, RetryAfterAFailedInitialisationDropsThatFrame) {
  testsupport::useVirtualCard({{"PACING", "fast"}});
  script.answerMessageBox(IMessageBox::retry);
  int attempts = 0;
  Orvella* built = constructMainFrame([&]() -> Orvella* {
    if (++attempts == 1) {
      // Here the frame is fully constructed before the failure. The unique_ptr deletes it while
      // the exception leaves the builder, so its engine and workers must be gone before the second
      // frame makes its own.
      auto failed = std::make_unique<Orvella>(window::kMainFrame, IWindow::desktopWindow(), nullptr);
      throw IException("initialisation failed");
    }
    return buildMainFrame();
  });
  // The fixture takes the frame before the assertion, so that TearDown() cleans up whatever the
  // outcome; a null pointer does no harm here.
  frame.reset(built);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(ThreadPool::instance()->memberCount(), 3);
  EXPECT_EQ(AudioMix::instance(), frame->audioEngine());
}

TEST_F(OrvellaTest, CancelAtStartUpBuildsNothing) {
  testsupport::useVirtualCard({{"PACING", "fast"}});
  script.answerMessageBox(IMessageBox::cancel);
  // With no resource tables at all, building the frame must fail. The registration outlives the
  // test, so the real tables are put back straight after the attempt, before any check.
  registerResourceTables(IResourceTables{});
  Orvella* built = constructMainFrame(buildMainFrame);
  resources::registerWithLayer();
  EXPECT_EQ(built, nullptr);
  EXPECT_EQ(AudioMix::instance(), nullptr);
  EXPECT_EQ(uitest::findWindow(window::kMainFrame), nullptr);
}

TEST_F(OrvellaTest, AcceleratorKeysReachOnlyTheirCommands) {
  start();
  // Attached after start(), so commands sent during start-up are not logged.
  testsupport::CommandObserver log;
  log.handleNotificationsFor(*frame);
  struct Case {
    const char* what;
    unsigned short key, flags;
    // nullopt means that the key must produce no command at all. The two Enter keys differ in
    // this: the keypad's stops playback, the main one does nothing.
    std::optional<unsigned long> command;
  } cases[] = {
      {"Space", VK_SPACE, 0, command::kControlPlay},
      {"keypad Enter", VK_ENTER, 0, command::kControlStop},
      {"Pause", VK_PAUSE, 0, command::kControlPause},
      {"Home", VK_HOME, 0, command::kControlRewind},
      {"main Enter", VK_NEWLINE, 0, std::nullopt},
      {"End", VK_END, 0, std::nullopt},
      {"Ctrl+Ins", VK_INSERT, AF_CONTROL, std::nullopt},
      {"Ctrl+A", 'A', AF_CONTROL, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is judged on its own key, so the command logged for the one before is dropped.
    log.commands.clear();
    uitest::pressKey(*frame, c.key, c.flags);
    uitest::pumpUntilIdle();
    if (c.command) {
      ASSERT_EQ(log.commands.size(), 1u);
      EXPECT_EQ(log.commands[0], *c.command);
    } else {
      EXPECT_TRUE(log.commands.empty());
    }
  }
  // The observer is a local and ends with the test body, while the frame lives on until
  // TearDown(), so it has to be detached here.
  log.stopHandlingNotificationsFor(*frame);
}

TEST_F(OrvellaTest, SpacePlaysWithAButtonFocusedAndKeysDriveTheEngine) {
  start({{"PACING", "realtime"}});
  ASSERT_EQ(frame->openFileByName(wave("long.wav", 44100 * 5)), 0);
  AudioMix* engine = frame->audioEngine();
  IWindow* stopButton = uitest::findWindow(window::kStopButton);
  ASSERT_NE(stopButton, nullptr);
  // A focused button normally takes Space as a click on itself. Sent to the Stop button, the key
  // must still reach the accelerator table and start playback.
  uitest::pressKey(*stopButton, VK_SPACE);
  uitest::pumpUntilIdle();
  EXPECT_TRUE(engine->isPlaying());
  uitest::pressKey(*frame, VK_PAUSE);
  uitest::pumpUntilIdle();
  EXPECT_TRUE(engine->isPaused());
  uitest::pressKey(*frame, VK_ENTER);
  uitest::pumpUntilIdle();
  EXPECT_FALSE(engine->isPlaying());
  // Ctrl+Space asks for the recording format.
  bool dialogShown = false;
  uitest::pressKey(*frame, VK_SPACE, AF_CONTROL);
  // Posted after the key's command, so it runs inside the dialog's modal run.
  uitest::postStep([&] {
    IWindow* cancel = uitest::findWindow(window::kCancelButton);
    // Noted before the click, which closes the dialog and would make the search come back empty.
    dialogShown = uitest::findWindow(window::kRecordingWindow) != nullptr;
    if (cancel) uitest::click(*cancel);
  });
  uitest::pumpUntilIdle();
  EXPECT_TRUE(dialogShown);
  // Cancelling the format dialog means that no recording begins.
  EXPECT_FALSE(engine->isRecording());
}

TEST_F(OrvellaTest, MenuAndToolBarCommands) {
  start();
  // Loop Mode twice leaves its mark off.
  uitest::chooseMenuItem(*frame, command::kOptionsLoopMode);
  uitest::pumpUntilIdle();
  EXPECT_TRUE(frame->mainMenu().isItemChecked(command::kOptionsLoopMode));
  uitest::chooseMenuItem(*frame, command::kOptionsLoopMode);
  uitest::pumpUntilIdle();
  EXPECT_FALSE(frame->mainMenu().isItemChecked(command::kOptionsLoopMode));

  uitest::chooseMenuItem(*frame, command::kHelpProductInformation);
  uitest::pumpUntilIdle();
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, "Orvella Build 0.33");
  EXPECT_EQ(script.messageBoxes()[0].icon, IMessageBox::Icon::information);

  // Settings runs the notebook modally, owned by the frame.
  bool settingsShown = false;
  uitest::chooseMenuItem(*frame, command::kOptionsSettings);
  uitest::postStep([&] {
    auto* notebook = dynamic_cast<IFrameWindow*>(uitest::findWindow(window::kSettings));
    // The cast gives null when the window is missing or is no frame window, and the flag then
    // stays false. The state is read while the notebook is open; the click on Cancel afterwards
    // ends its modal run.
    settingsShown = notebook && notebook->isModal() && notebook->owner() == frame.get();
    if (IWindow* cancel = uitest::findWindow(window::kCancelButton)) uitest::click(*cancel);
  });
  uitest::pumpUntilIdle();
  EXPECT_TRUE(settingsShown);

  // Seven buttons; view switches the mode, the editing ones do nothing.
  for (unsigned long id : {window::kToolBarView, window::kToolBarNew, window::kToolBarOpen, window::kToolBarClose,
                           window::kToolBarCut, window::kToolBarCopy, window::kToolBarPaste})
    EXPECT_NE(uitest::findWindow(id), nullptr) << id;
  uitest::click(*uitest::findWindow(window::kToolBarView));
  uitest::pumpUntilIdle();
  EXPECT_EQ(frame->audioWorkspace()->getMode(), ViewKind::multitrack);
  uitest::click(*uitest::findWindow(window::kToolBarCut));
  uitest::pumpUntilIdle();
  // The mode is still the one the view button chose, so Cut had no effect on it.
  EXPECT_EQ(frame->audioWorkspace()->getMode(), ViewKind::multitrack);

  ASSERT_EQ(frame->openFileByName(wave("shown.wav")), 0);
  uitest::click(*uitest::findWindow(window::kToolBarClose));
  uitest::pumpUntilIdle();
  // Closing the file takes its name out of the title again, which leaves the bare program name.
  EXPECT_EQ(frame->title(), "Orvella");
}

TEST_F(OrvellaTest, AWorkspaceGoingAwayStopsTheEnginesPosts) {
  start();
  AudioMix* engine = frame->audioEngine();
  EXPECT_EQ(engine->notifyWindow(), frame->audioWorkspace()->handle());
  // A workspace makes itself the engine's notify window when it is constructed, so the second one
  // replaces the first although the first still exists.
  auto second = std::make_unique<AudioWorkspace>(frame.get(), frame.get());
  EXPECT_EQ(engine->notifyWindow(), second->handle());
  second.reset();
  // The destructor clears the window and does not hand it back to the first workspace, so the
  // engine is left without a destination and not with the handle of a destroyed window.
  EXPECT_EQ(engine->notifyWindow(), HWND(0));
}

// Jobs on the pool (renders, in the program) end before the views go: more
// jobs than workers, so some still wait when the frame is deleted.
TEST_F(OrvellaTest, DestructionLetsEveryPooledJobEndBeforeTheViewsGo) {
  start();
  class SlowJob : public IThreadFn {
   public:
    // Holds the engine by pointer and the counters by reference, so all of them must outlive the
    // run: the engine belongs to the frame, the counters to the test.
    SlowJob(AudioMix* engine, std::atomic<int>& ended, std::atomic<int>& endedWithViews)
        : engine_(engine), ended_(ended), endedWithViews_(endedWithViews) {}
    void run() override {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      // The workspace clears the engine's notify window as it goes.
      if (engine_->notifyWindow() != HWND(0)) endedWithViews_++;
      ended_++;
    }

   private:
    AudioMix* engine_;
    std::atomic<int>& ended_;
    std::atomic<int>& endedWithViews_;
  };
  std::atomic<int> ended{0}, endedWithViews{0};
  std::vector<std::unique_ptr<SlowJob>> jobs;
  for (int i = 0; i < 6; ++i) {
    // The vector owns the jobs and the pool gets plain pointers, so they have to stay alive until
    // the frame's destruction has seen them through.
    jobs.push_back(std::make_unique<SlowJob>(frame->audioEngine(), ended, endedWithViews));
    bool dropped = false;
    ThreadPool::instance()->submit(jobs.back().get(), &dropped);
    ASSERT_FALSE(dropped);
  }
  // Six jobs of 40 ms against three workers leave some waiting, which is the situation being
  // tested; without a queue the test would prove nothing about jobs not yet begun.
  ASSERT_GT(ThreadPool::instance()->waitingCount(), 0);
  // Deleting the frame has to wait for running and queued jobs alike, so both totals below are six
  // as soon as this returns.
  frame.reset();
  EXPECT_EQ(ended.load(), 6);
  EXPECT_EQ(endedWithViews.load(), 6);
}

TEST_F(OrvellaTest, CloseFromTheSystemMenuRunsTheExitCheck) {
  start();
  uitest::closeFrame(*frame);
  uitest::pumpUntilIdle();
  EXPECT_TRUE(frame->isClosed());
  // The windowsize section is written on a successful exit, so its presence shows that Close takes
  // the same path as the menu's Exit.
  EXPECT_TRUE(IProfile("orvmain.ini").containsApplication("windowsize"));
}

// "orvmain.ini" a folder fails every write, also for root, as a read-only
// program folder fails them for a user.
TEST_F(OrvellaTest, AProfileThatCannotBeWrittenIsToldOnceAndExitStillEnds) {
  struct Case {
    const char* what;
    std::function<void(Orvella&)> exit;
  };
  const Case cases[] = {
      {"File > Exit", [](Orvella& f) { uitest::chooseMenuItem(f, command::kFileExit); }},
      {"the system menu's Close", [](Orvella& f) { uitest::closeFrame(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all() and not remove(), because the case before leaves a folder behind under this
    // name.
    std::filesystem::remove_all("orvmain.ini");
    // The process keeps one log open: this case's entries are those after its start.
    const std::uintmax_t logStart = std::filesystem::exists("output.log") ? std::filesystem::file_size("output.log") : 0;
    std::filesystem::create_directory("orvmain.ini");
    start();
    ::testing::internal::CaptureStderr();
    // Capturing begins after start(), so only what is printed during the exit and the frame's
    // destruction counts.
    c.exit(*frame);
    uitest::pumpUntilIdle();
    // Read now, because the frame is deleted before the captured text is examined.
    const bool closed = frame->isClosed();
    // The info bar's switches fail as well, while the frame goes.
    frame.reset();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(closed);
    const std::string line = "Cannot replace the profile \"" + dir.path("orvmain.ini") + "\": Is a directory.";
    const std::size_t at = told.find(line);
    EXPECT_NE(at, std::string::npos) << told;
    // The message must appear exactly once, so the search goes on just past the first hit. When
    // there is none, npos + 1 would wrap to 0, hence the test first.
    if (at != std::string::npos) {
      EXPECT_EQ(told.find(line, at + 1), std::string::npos) << told;
    }
    std::ifstream log("output.log");
    // Skips the entries of earlier cases, which could hold the same line and hide that this one
    // logged nothing.
    log.seekg(static_cast<std::streamoff>(logStart));
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logged.find(line), std::string::npos) << logged;
    testsupport::clearAudioVariables();
    audio::resetAudioSystem();
  }
  std::filesystem::remove_all("orvmain.ini");
}

// The current directory is the program's folder; the user's files are where
// the program was started from.
TEST_F(OrvellaTest, TheFirstOpenStartsInTheStartFolderAndLaterOnesInTheFilesFolder) {
  testsupport::TempFolder started;
  testsupport::TempFolder music;
  // Noted before the program starts and cleared again near the end, since the setting outlives the
  // test and the folder does not.
  os::noteStartDirectory(started.path());
  start();
  // Each call prepares the answer to one dialog, so it is repeated before every File Open.
  script.cancelFileDialog();
  uitest::chooseMenuItem(*frame, command::kFileOpen);
  uitest::pumpUntilIdle();
  // Cancelled: still no current file.
  script.cancelFileDialog();
  uitest::chooseMenuItem(*frame, command::kFileOpen);
  uitest::pumpUntilIdle();
  const std::string song = music.path("song.wav");
  fixtures::writeSound(song, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, std::vector<int16_t>(882, 500));
  // Opened by name, without a dialog, so the third dialog's folder can only come from the current
  // file and not from an earlier choice.
  ASSERT_EQ(frame->openFileByName(song), 0);
  script.cancelFileDialog();
  uitest::chooseMenuItem(*frame, command::kFileOpen);
  uitest::pumpUntilIdle();
  os::noteStartDirectory("");

  const auto& shown = script.fileDialogs();
  ASSERT_EQ(shown.size(), 3u);
  // equivalent() compares the folders themselves and not their spelling, so a symbolic link or a
  // trailing slash in one path does not matter. Both folders must still exist, which they do until
  // the test body ends.
  const auto same = [](const std::string& a, const std::string& b) { return std::filesystem::equivalent(a, b); };
  EXPECT_TRUE(same(shown[0].folder, started.path())) << shown[0].folder;
  EXPECT_TRUE(same(shown[1].folder, started.path())) << shown[1].folder;
  EXPECT_TRUE(same(shown[2].folder, music.path())) << shown[2].folder;
  EXPECT_FALSE(shown[0].nameFilters.empty());
}

}  // namespace
