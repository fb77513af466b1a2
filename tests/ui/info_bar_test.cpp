/*
 * Checks an InfoBar: which fields it shows in which column, how that layout travels to and from a
 * profile, what texts its fields take and how its meter is limited. Each test has a profile file
 * and a bar in a frame of its own. restore() reads the layout from the profile, and destroying the
 * bar writes it back, so tests call destroyBar() before they look at the stored keys. The pop-up
 * menu shows and hides fields, and its check marks mirror the layout.
 */
#include "tests/ui/ProgramApplication.h"
#include "ui/controls/InfoBar.h"

#include "platform/base/IProfile.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IMenu.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using ids::command::kInfoBarDriveSpace;
using ids::command::kInfoBarProperties;
using ids::command::kInfoBarTime;
using ids::window::kDataPositionField;
using ids::window::kDriveSpaceField;
using ids::window::kMeter;
using ids::window::kPropertiesField;
using ids::window::kSizeField;
using ids::window::kTimeField;
const char* const application = "infobar";
// stored() looks up just these keys. The order is also the one in which the fields of a stored
// layout fill the columns.
const char* const keys[] = {"properties", "size", "time", "drivespace", "dataposition"};

using Keys = std::map<std::string, std::string>;

// A profile of the test's own and an info bar in a frame, as the workspace
// embeds it.
class InfoBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureProgramApplication();
    // Named after the running test, so tests do not share a profile. Names of parameterized tests
    // contain a slash, as in "Name/0", which would be taken for a directory and becomes an
    // underscore.
    fileName = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini";
    for (char& c : fileName)
      if (c == '/') c = '_';
    // Removes what an interrupted run may have left, since a test of the default layout needs a
    // profile without keys.
    std::remove(fileName.c_str());
    profile = std::make_unique<IProfile>(fileName);
    frame = std::make_unique<IFrameWindow>(ids::window::kMainFrame, IWindow::desktopWindow(), nullptr,
                                           IRectangle(IPoint(100, 100), ISize(700, 40)));
    makeBar();
    frame->show();
  }
  // The bar goes before the file is deleted: its destruction writes to the profile and could
  // otherwise bring the file back.
  void TearDown() override {
    uitest::closePopUpMenus();
    destroyBar();
    std::remove(fileName.c_str());
  }

  void makeBar() {
    bar = std::make_unique<InfoBar>(ids::window::kInfoBar, frame.get(), frame.get());
    frame->setClient(bar.get());
  }
  // May be called twice. Tests destroy the bar themselves to have it stored, and TearDown() then
  // finds none.
  void destroyBar() {
    if (!bar) return;
    frame->setClient(nullptr);
    bar.reset();
  }
  void store(const Keys& values) {
    for (const auto& [key, value] : values) profile->addOrReplaceElementWithKey(key, value, application);
  }
  // A key that the profile lacks is left out of the map, so a missing key and an empty value
  // compare as different.
  Keys stored() const {
    Keys values;
    for (const char* key : keys)
      if (profile->containsKeyName(key, application)) values[key] = profile->elementWithKey(key, application);
    return values;
  }
  // The ids of the windows in row 1, columns 1 to 7 (0: empty).
  std::vector<unsigned long> layout() const {
    std::vector<unsigned long> ids;
    for (unsigned long column = 1; column <= 7; ++column) {
      IWindow* window = bar->windowInCell(column, 1);
      ids.push_back(window ? window->id() : 0);
    }
    return ids;
  }
  // Throws where an ASSERT cannot be used, as this returns a reference and a fatal assertion needs
  // a void function.
  IPopUpMenu& popUp() {
    uitest::mouseClick(*bar, IPoint(5, 5), 2);
    IPopUpMenu* menu = uitest::shownPopUpMenu();
    if (!menu) throw std::runtime_error("no pop-up menu");
    return *menu;
  }
  // Opens the menu only to read it and closes it again without a choice, so the layout stays as it
  // is.
  std::vector<bool> checkMarks() {
    IPopUpMenu& menu = popUp();
    std::vector<bool> marks = {menu.isItemChecked(kInfoBarProperties), menu.isItemChecked(kInfoBarDriveSpace),
                               menu.isItemChecked(kInfoBarTime)};
    uitest::closePopUpMenus();
    return marks;
  }
  // Chooses by item id. The item is a toggle: it hides a field that is shown and shows one that is
  // hidden.
  void choose(unsigned long item) {
    uitest::chooseMenuItem(popUp(), item);
    uitest::closePopUpMenus();
    uitest::pumpUntilIdle();
  }
  IEntryField& field(unsigned long id) { return *static_cast<IEntryField*>(bar->windowWithId(id)); }

  std::string fileName;
  std::unique_ptr<IProfile> profile;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<InfoBar> bar;
};

TEST_F(InfoBarTest, ANewProfileGivesTheDefaultLayoutWithAllItemsChecked) {
  // Before restore() the bar holds nothing but the meter.
  EXPECT_EQ(layout(), (std::vector<unsigned long>{kMeter, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bar->restore(profile.get()), 0);
  // In the default layout the drive space stands before the time. The profile stores only true or
  // false per field and no column, and a stored layout puts the time first.
  EXPECT_EQ(layout(), (std::vector<unsigned long>{kMeter, kPropertiesField, kDriveSpaceField, kTimeField, 0, 0, 0}));
  EXPECT_EQ(checkMarks(), (std::vector<bool>{true, true, true}));
  destroyBar();
  EXPECT_EQ(stored(), (Keys{{"properties", "true"}, {"size", "false"}, {"time", "true"},
                            {"drivespace", "true"}, {"dataposition", "false"}}));
}

// One trip through the profile: the keys put in, the columns and check marks after restore(), and
// the keys found once the bar is destroyed.
struct LayoutCase {
  Keys stored;
  std::vector<unsigned long> layout;
  std::vector<bool> checkMarks;  // properties, drive space, time
  Keys storedAgain;
};

// Names a failing case by the keys it stores, in the map's alphabetical order.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  for (const auto& [key, value] : c.stored) *os << key << "=" << value << " ";
}

class InfoBarLayoutTest : public InfoBarTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(InfoBarLayoutTest, TheProfilesLayoutIsShownAndStoredAgain) {
  store(GetParam().stored);
  bar->restore(profile.get());
  EXPECT_EQ(layout(), GetParam().layout);
  EXPECT_EQ(checkMarks(), GetParam().checkMarks);
  // The layout is written only now, so the comparison has to come after this.
  destroyBar();
  EXPECT_EQ(stored(), GetParam().storedAgain);
}

const Keys allFalse = {{"properties", "false"}, {"size", "false"}, {"time", "false"},
                       {"drivespace", "false"}, {"dataposition", "false"}};
const Keys allTrue = {{"properties", "true"}, {"size", "true"}, {"time", "true"},
                      {"drivespace", "true"}, {"dataposition", "true"}};

// Takes the map by value and changes the copy, so allFalse and allTrue stay as they are for the
// other cases.
Keys with(Keys keys, const Keys& changes) {
  for (const auto& [key, value] : changes) keys[key] = value;
  return keys;
}

// In the first case only the time is stored, and the four absent keys count as hidden. This
// differs from a profile with no keys at all, which gives the default layout. In the fourth,
// "trueish" begins with "true" and is stored again as plain "true", "TRUE" fails on its case and
// "tru" is too short.
INSTANTIATE_TEST_SUITE_P(
    Profiles, InfoBarLayoutTest,
    ::testing::Values(
        LayoutCase{{{"time", "true"}},
                   {kMeter, kTimeField, 0, 0, 0, 0, 0},
                   {false, false, true},
                   with(allFalse, {{"time", "true"}})},
        LayoutCase{allTrue,
                   {kMeter, kPropertiesField, kSizeField, kTimeField, kDriveSpaceField, kDataPositionField, 0},
                   {true, true, true},
                   allTrue},
        // A stored layout comes in key order, without gaps.
        LayoutCase{{{"drivespace", "true"}, {"properties", "true"}, {"time", "false"}},
                   {kMeter, kPropertiesField, kDriveSpaceField, 0, 0, 0, 0},
                   {true, true, false},
                   with(allFalse, {{"properties", "true"}, {"drivespace", "true"}})},
        // Only the first four characters count; anything else is hidden.
        LayoutCase{{{"properties", "trueish"}, {"size", "TRUE"}, {"time", "yes"}, {"drivespace", "tru"}},
                   {kMeter, kPropertiesField, 0, 0, 0, 0, 0},
                   {true, false, false},
                   with(allFalse, {{"properties", "true"}})},
        LayoutCase{allFalse, {kMeter, 0, 0, 0, 0, 0, 0}, {false, false, false}, allFalse}));

TEST_F(InfoBarTest, ThePopUpHidesAFieldAndShowsItInTheFirstFreeColumn) {
  bar->restore(profile.get());
  // Hiding the properties empties column 2 and hiding the time empties column 4. The drive space
  // does not move up but stays in column 3.
  choose(kInfoBarProperties);
  choose(kInfoBarTime);
  EXPECT_EQ(layout(), (std::vector<unsigned long>{kMeter, 0, kDriveSpaceField, 0, 0, 0, 0}));
  EXPECT_EQ(checkMarks(), (std::vector<bool>{false, true, false}));
  // The first field to come back takes the first gap, so the time lands in column 2 and the
  // properties, chosen second, in column 4.
  choose(kInfoBarTime);
  choose(kInfoBarProperties);
  EXPECT_EQ(layout(), (std::vector<unsigned long>{kMeter, kTimeField, kDriveSpaceField, kPropertiesField, 0, 0, 0}));
  EXPECT_EQ(checkMarks(), (std::vector<bool>{true, true, true}));
}

// Column 1 is the meter's: with four fields shown, the fifth still finds
// column 6, and hiding it again takes it out.
TEST_F(InfoBarTest, AFieldShownWithFourOthersGoesIntoTheSixthColumn) {
  // With the properties hidden, the other four fields fill columns 2 to 5, which leaves 6 as the
  // first free one.
  store(with(allTrue, {{"properties", "false"}}));
  bar->restore(profile.get());
  choose(kInfoBarProperties);
  EXPECT_EQ(layout(), (std::vector<unsigned long>{kMeter, kSizeField, kTimeField, kDriveSpaceField, kDataPositionField,
                                                  kPropertiesField, 0}));
  choose(kInfoBarProperties);
  EXPECT_EQ(layout(),
            (std::vector<unsigned long>{kMeter, kSizeField, kTimeField, kDriveSpaceField, kDataPositionField, 0, 0}));
  choose(kInfoBarProperties);
  destroyBar();
  EXPECT_EQ(stored(), allTrue);
}

// The bar is destroyed without a restore() before it, so it has been given no profile to write to.
TEST_F(InfoBarTest, WithoutAProfileNothingIsStored) {
  destroyBar();
  EXPECT_FALSE(profile->containsApplication(application));
}

TEST_F(InfoBarTest, TextsLongerThanTheLimitShowWholeAndOtherSelectorsDoNothing) {
  store(allTrue);
  bar->restore(profile.get());
  uitest::pumpUntilIdle();
  bar->setField(InfoBarField::properties, "44100Hz - 16Bit - Stereo");
  bar->setField(InfoBarField::driveSpace, "1023.1048 MB free");
  bar->setField(InfoBarField::time, "10:00:00:00");
  // Values that name no field: they must neither fail nor change a text, which the checks below
  // confirm.
  bar->setField(static_cast<InfoBarField>(5), "nothing");
  bar->setField(static_cast<InfoBarField>(255), "nothing");
  // Lets the bar finish its layout before texts and widths are read.
  uitest::pumpUntilIdle();
  EXPECT_EQ(field(kPropertiesField).text(), "44100Hz - 16Bit - Stereo");
  EXPECT_EQ(field(kDriveSpaceField).text(), "1023.1048 MB free");
  EXPECT_EQ(field(kTimeField).text(), "10:00:00:00");
  // Strictly wider than the text in the field's own font, so that the whole text can be seen.
  EXPECT_GT(field(kDriveSpaceField).size().width(), field(kDriveSpaceField).font().textWidth("1023.1048 MB free"));
  EXPECT_GT(field(kTimeField).size().width(), field(kTimeField).font().textWidth("10:00:00:00"));
  // Nothing fills the size and data-position fields.
  EXPECT_EQ(field(kSizeField).text(), "");
  EXPECT_EQ(field(kDataPositionField).text(), "");

  bar->clearFields();
  for (unsigned long id : {kPropertiesField, kSizeField, kTimeField, kDriveSpaceField, kDataPositionField})
    EXPECT_EQ(field(id).text(), "") << id;
}

// The tick is signed, so cases can lie below the scale, while arm is the offset expected on the
// indicator.
struct MeterCase {
  std::int32_t tick;
  unsigned long arm;
};

void PrintTo(const MeterCase& c, std::ostream* os) { *os << "tick " << c.tick; }

class InfoBarMeterTest : public InfoBarTest, public ::testing::WithParamInterface<MeterCase> {};

// The indicator is read before the call too, which shows that a new bar's meter starts at zero.
TEST_P(InfoBarMeterTest, SetMeterKeepsTheArmOnTheScale) {
  auto* indicator = static_cast<IProgressIndicator*>(bar->windowWithId(kMeter));
  EXPECT_EQ(indicator->armTickOffset(), 0u);
  bar->setMeter(GetParam().tick);
  EXPECT_EQ(indicator->armTickOffset(), GetParam().arm);
}

// The scale runs from 0 to 99. Ticks on it are kept, 100 and everything above end at 99, and
// negative ones at 0. The two extremes of the 32-bit range show that the limiting itself does not
// overflow.
INSTANTIATE_TEST_SUITE_P(Ticks, InfoBarMeterTest,
                         ::testing::Values(MeterCase{0, 0}, MeterCase{42, 42}, MeterCase{99, 99}, MeterCase{100, 99},
                                           MeterCase{INT32_MAX, 99}, MeterCase{-1, 0}, MeterCase{INT32_MIN, 0}));

// From 98 one step reaches 99, and a further one stays there instead of wrapping or leaving the
// scale.
TEST_F(InfoBarTest, StepMeterStopsOnTheLastTickAndResetMeterReturnsToZero) {
  auto* indicator = static_cast<IProgressIndicator*>(bar->windowWithId(kMeter));
  bar->setMeter(98);
  bar->stepMeter();
  EXPECT_EQ(indicator->armTickOffset(), 99u);
  bar->stepMeter();
  EXPECT_EQ(indicator->armTickOffset(), 99u);
  bar->resetMeter();
  EXPECT_EQ(indicator->armTickOffset(), 0u);
}

}  // namespace
