// The track panel through the real widgets, headless: its initial state,
// the side buttons, the spin buttons' corrections and what reaches the
// bound source, and the Open and Close requests.

#include "tests/ui/ProgramApplication.h"

#include "engine/AudioSource.h"
#include "engine/FilterManager.h"
#include "platform/base/IObserver.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "ui/multitrack/SourceSettings.h"
#include "ui/workspace/SharedViews.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned long kFrameId = 1;

// Copies requestPending at the moment each notification arrives, because a check made after
// pumping would see only the final value. Both vectors grow together, so entry i of one belongs to
// entry i of the other.
class Recorder : public IObserver {
 public:
  std::vector<INotificationId> seen;
  std::vector<std::int32_t> pendingAtNotice;
  SourceSettings* panel = nullptr;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    seen.push_back(event.notificationId());
    pendingAtNotice.push_back(panel->requestPending);
    return *this;
  }
};

// Each test gets its own frame, panel, recorder and source. The source starts unbound, so a test
// that expects values to reach it calls bindSource first.
class TrackPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureProgramApplication();
    frame = std::make_unique<IFrameWindow>(kFrameId, nullptr, nullptr, IRectangle(IPoint(0, 0), ISize(200, 100)));
    panel = std::make_unique<SourceSettings>(ids::window::kTrackPanel, frame.get(), frame.get());
    frame->setClient(panel.get());
    frame->show();
    uitest::pumpUntilIdle();
    // Set before registering, because the handler dereferences this pointer without a null check.
    recorder.panel = panel.get();
    recorder.handleNotificationsFor(*panel);
  }
  void TearDown() override {
    recorder.stopHandlingNotificationsFor(*panel);
    // One test points this at a local of its own body, which is gone by the time TearDown runs.
    // Clearing it keeps the stale address from the panel's destruction and from later tests.
    sharedFilterManager = nullptr;
    // The panel goes before the frame it was built on. Resetting it here also ends it before the
    // source: members are destroyed in reverse order, so source would otherwise go first while
    // still bound.
    panel.reset();
    frame.reset();
  }
  // Typed into the field as a person would, over what it showed.
  static void type(INumericSpinButton& spin, const std::string& text) {
    spin.setText("");
    uitest::typeText(spin, text);
  }
  // The order is left, both, right, so {false, true, false} means only the middle button is
  // latched.
  std::vector<bool> latches() {
    return {panel->leftButton().isLatched(), panel->bothButton().isLatched(), panel->rightButton().isLatched()};
  }

  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<SourceSettings> panel;
  Recorder recorder;
  AudioSource source;
};

TEST_F(TrackPanelTest, NewPanelShowsItsInitialStateAndReachesNoSource) {
  EXPECT_EQ(latches(), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(panel->muteButton().isLatched());
  EXPECT_FALSE(panel->soloButton().isLatched());
  EXPECT_EQ(panel->volumeSpin().text(), "255");
  EXPECT_EQ(panel->balanceSpin().text(), "0");
  EXPECT_EQ(panel->source(), nullptr);
  EXPECT_EQ(panel->requestPending, 0);
  EXPECT_EQ(panel->popUpMenu().items().size(), 2u);
  // Unbound, the side buttons latch independently and nothing is corrected.
  uitest::click(panel->leftButton());
  uitest::click(panel->rightButton());
  EXPECT_EQ(latches(), (std::vector<bool>{true, true, true}));
  // The same text is cut to 255 once a source is bound; see the volume_300_is_255 case.
  type(panel->volumeSpin(), "300");
  EXPECT_EQ(panel->volumeSpin().text(), "300");
}

TEST_F(TrackPanelTest, BindingResetsTheControlsButNotTheSourceNorM) {
  uitest::click(panel->muteButton());
  uitest::click(panel->leftButton());
  type(panel->balanceSpin(), "40");
  // Both values differ from the panel's 255 and 0, so a copy in either direction during binding
  // would fail the checks below.
  source.setLeftVolume(10);
  source.setBalance(-30);
  panel->bindSource(&source);
  EXPECT_EQ(latches(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(panel->muteButton().isLatched());
  EXPECT_EQ(panel->volumeSpin().text(), "255");
  EXPECT_EQ(panel->balanceSpin().text(), "0");
  EXPECT_EQ(source.leftVolume(), 10);
  EXPECT_EQ(source.balance(), -30);
  EXPECT_EQ(source.isMuted(), 0);
  // The button was latched before binding, so it shows muted while the source is not. The first
  // click unlatches it and the second latches it again, which is what brings the mute to the
  // source.
  uitest::click(panel->muteButton());
  uitest::click(panel->muteButton());
  EXPECT_EQ(source.isMuted(), 1);
}

TEST_F(TrackPanelTest, LatchingLShowsTheLeftVolumeAndTheVolumeThenSetsOnlyTheLeft) {
  source.setLeftVolume(40);
  source.setRightVolume(200);
  panel->bindSource(&source);
  uitest::click(panel->leftButton());
  EXPECT_EQ(latches(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(panel->volumeSpin().text(), "40");
  type(panel->volumeSpin(), "100");
  EXPECT_EQ(source.leftVolume(), 100);
  EXPECT_EQ(source.rightVolume(), 200);
  // The overall volume is held apart from the two sides: setting the left to 100 leaves it at 255.
  EXPECT_EQ(source.volume(), 255);
  uitest::click(panel->rightButton());
  EXPECT_EQ(latches(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(panel->volumeSpin().text(), "200");
}

// The panel's own change of the field (B shows the both-sides volume) is not
// a value for the source: the separate sides stay.
TEST_F(TrackPanelTest, LatchingBShowsTheBothSidesVolumeWithoutWritingIt) {
  panel->bindSource(&source);
  uitest::click(panel->leftButton());
  type(panel->volumeSpin(), "100");
  uitest::click(panel->bothButton());
  EXPECT_EQ(latches(), (std::vector<bool>{false, true, false}));
  // This is the source's overall volume, untouched by the 100 typed for the left side. Had showing
  // it counted as an edit, the left would now be 255 too.
  EXPECT_EQ(panel->volumeSpin().text(), "255");
  EXPECT_EQ(source.leftVolume(), 100);
  EXPECT_EQ(source.rightVolume(), 255);
  type(panel->volumeSpin(), "50");
  EXPECT_EQ(source.leftVolume(), 50);
  EXPECT_EQ(source.rightVolume(), 50);
  EXPECT_EQ(source.volume(), 50);
}

// Clicking the latched button releases it and no other takes its place, so the typed 7 has no side
// to go to.
TEST_F(TrackPanelTest, UnlatchingBLeavesNoSideAndVolumeChangesGoNowhere) {
  panel->bindSource(&source);
  uitest::click(panel->bothButton());
  EXPECT_EQ(latches(), (std::vector<bool>{false, false, false}));
  type(panel->volumeSpin(), "7");
  EXPECT_EQ(source.volume(), 255);
  EXPECT_EQ(source.leftVolume(), 255);
  EXPECT_EQ(source.rightVolume(), 255);
}

// One row of the table: balance picks the spin button, shown is the field's text afterwards and
// applied is the value the source must then hold.
struct Typed {
  const char* name;
  bool balance;
  const char* text;
  const char* shown;
  int applied;
};

class TypedValueTest : public TrackPanelTest, public ::testing::WithParamInterface<Typed> {};

TEST_P(TypedValueTest, IsCorrectedInTheFieldAndApplied) {
  const Typed& c = GetParam();
  // Starting values that no accepted case produces. Ignored text must leave 11 or 22 in place,
  // whereas text read as zero would give 0.
  source.setBalance(11);
  source.setVolume(22);
  panel->bindSource(&source);
  INumericSpinButton& spin = c.balance ? panel->balanceSpin() : panel->volumeSpin();
  type(spin, c.text);
  EXPECT_EQ(spin.text(), c.shown);
  EXPECT_EQ(c.balance ? source.balance() : source.volume(), c.applied);
}

// Balance is held to -256..256 and volume to 0..255, so 300 becomes 256 in one field and 255 in
// the other. The row names become test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TypedValueTest,
                         ::testing::Values(Typed{"balance_300_is_256", true, "300", "256", 256},
                                           Typed{"balance_minus_999_is_minus_256", true, "-999", "-256", -256},
                                           Typed{"balance_minus_40", true, "-40", "-40", -40},
                                           Typed{"volume_300_is_255", false, "300", "255", 255},
                                           Typed{"volume_minus_5_is_0", false, "-5", "0", 0},
                                           Typed{"volume_128", false, "128", "128", 128},
                                           // Not a number: nothing written, not 0.
                                           Typed{"volume_lone_sign_ignored", false, "-", "-", 22},
                                           Typed{"balance_letters_ignored", true, "ab", "ab", 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackPanelTest, ClearingTheFieldWritesNothing) {
  panel->bindSource(&source);
  // Set after binding and away from zero, so an empty field taken as 0 would show in either check.
  source.setVolume(90);
  source.setBalance(-12);
  panel->volumeSpin().setText("");
  panel->balanceSpin().setText("");
  EXPECT_EQ(source.volume(), 90);
  EXPECT_EQ(source.balance(), -12);
}

TEST_F(TrackPanelTest, CloseRaisesCloseIdWithTheRequestPending) {
  uitest::chooseMenuItem(panel->popUpMenu(), ids::command::kTrackPanelClose);
  uitest::pumpUntilIdle();
  EXPECT_EQ(recorder.seen, std::vector<INotificationId>{SourceSettings::closeId});
  // The 1 was read inside the handler, so the panel must raise the flag before it sends the
  // notification.
  EXPECT_EQ(recorder.pendingAtNotice, std::vector<std::int32_t>{1});
}

TEST_F(TrackPanelTest, CancelledOpenRaisesNothing) {
  FilterManager filters;
  sharedFilterManager = &filters;
  uitest::ModalScript script;
  // The answer is queued before the menu item is chosen, since the dialog is modal and the test
  // cannot reply once it is up.
  script.cancelFileDialog();
  uitest::chooseMenuItem(panel->popUpMenu(), ids::command::kTrackPanelOpen);
  uitest::pumpUntilIdle();
  // Shows that the dialog really came up; without this, a menu command that did nothing would pass
  // the two checks below.
  EXPECT_EQ(script.fileDialogs().size(), 1u);
  EXPECT_TRUE(recorder.seen.empty());
  EXPECT_EQ(panel->requestPending, 0);
}

TEST_F(TrackPanelTest, PopUpRequestShowsTheMenu) {
  uitest::mouseClick(*panel, IPoint(60, 5), 2);
  uitest::pumpUntilIdle();
  EXPECT_EQ(uitest::shownPopUpMenu(), &panel->popUpMenu());
  // Closed here so that TearDown does not destroy the panel while its menu is still showing.
  uitest::closePopUpMenus();
}

}  // namespace
