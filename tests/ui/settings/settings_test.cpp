// The settings notebook and its two pages through the real widgets, headless,
// with the engine on the virtual card: what each page loads, what Apply
// writes or refuses, when the engine is reset, and how the notebook closes.

#include "SettingsFixture.h"

#include "platform/ui/INotebook.h"
#include "resources/ResourceIds.h"
#include "ui/settings/DeviceRecord.h"

#include <optional>
#include <ostream>
#include <variant>

using namespace settingstest;

namespace {

using Value = std::variant<long, const char*>;
using Stored = std::vector<std::pair<const char*, Value>>;

// The five keys of the audio page as the profile holds them (none: absent).
struct AudioKeys {
  std::optional<long> useDefaults;
  // Kept as text, not as a number: the cases store this key as a string such as "8", and
  // audioKeys() reads it back with elementWithKey().
  std::optional<std::string> numBuffers;
  std::optional<long> bufferSize, filter, filterInterp;
  // Compares all five fields. An absent key differs from one that holds 0, so a case can tell
  // "written as 0" from "not written".
  bool operator==(const AudioKeys&) const = default;
};
// GoogleTest finds this by the type's namespace and prints both sides of a failed comparison with
// it. Keys 0, "7", 4096, 76, 1 print as {0, "7", 4096, 76, 1}; with only UseDefaults stored, the
// text is {0, -, -, -, -}. The count alone is put in quotes, so its type stays visible.
void PrintTo(const AudioKeys& k, std::ostream* os) {
  auto number = [](const std::optional<long>& v) { return v ? std::to_string(*v) : std::string("-"); };
  *os << "{" << number(k.useDefaults) << ", " << (k.numBuffers ? "\"" + *k.numBuffers + "\"" : "-") << ", "
      << number(k.bufferSize) << ", " << number(k.filter) << ", " << number(k.filterInterp) << "}";
}

// Reads the profile itself and not the page's controls, so it shows what Apply really stored, or
// left alone after a refusal.
AudioKeys audioKeys(const IProfile& profile) {
  const std::string app = "AudioSettings";
  auto number = [&](const char* key) -> std::optional<long> {
    // Presence is asked first, since the number alone could not say whether the key was there.
    if (!profile.containsKeyName(key, app)) return std::nullopt;
    return profile.integerWithKey(key, app);
  };
  // The values follow the order of the struct's members. The second place stays empty here because
  // the count is text and is filled in by the next statement.
  AudioKeys keys{number("UseDefaults"), std::nullopt, number("BufferSize"), number("Filter"), number("FilterInterp")};
  if (profile.containsKeyName("NumBuffers", app)) keys.numBuffers = profile.elementWithKey("NumBuffers", app);
  return keys;
}

// Adds to the fixture what the table-driven tests need: a whole list of keys stored at once, and a
// size entered by keyboard.
class SettingsCaseTest : public SettingsTest {
 protected:
  // The type held in each pair picks the overload of store(): a long goes in as a number, a string
  // as text. Call it before open(), because nothing in these tests makes an open page load again.
  void storeAll(const Stored& stored) {
    for (const auto& [key, value] : stored) {
      if (std::holds_alternative<long>(value))
        store(key, std::get<long>(value));
      else
        store(key, std::get<const char*>(value));
    }
  }
  // A size typed over what the size spin shows.
  void typeSize(const std::string& text) {
    auto& spin = audioControl<INumericSpinButton>(kSizeSpin);
    // Emptied first, or the typed digits would join the number already shown.
    spin.setText("");
    uitest::typeText(spin, text);
  }
};

// What the audio page shows after loading.
struct Shown {
  // Also decides whether the two spin buttons are enabled: the test expects them enabled exactly
  // when this is false.
  bool useDefault;
  // Count and size are compared as displayed text, so that a stored value outside the usual
  // choices, such as a count of 7, can be expected just as it appears.
  const char* count;
  const char* size;
  // In the cases below a stored Filter of 73 goes with 'I', 76 with 'L' and 72 with 'H'. An
  // unknown value such as 88, or a missing key beside a stored UseDefaults, goes with 0.
  char filter;  // 'I', 'L', 'H', or 0 for no radio button
  // Two separate facts: a box can be ticked and disabled at once, when coefficients are stored but
  // Interpolate is chosen. In every case here the box is disabled for 'I' and enabled otherwise,
  // also with no radio button chosen.
  bool coefficientSelected, coefficientEnabled;
};

// One row of the load table: the keys put in the profile before the notebook opens, and what the
// audio page must then show.
struct LoadCase {
  const char* name;
  Stored stored;
  Shown shown;
};
// Makes GoogleTest print the case by its name; without a printer it would dump the struct's bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class AudioPageLoadTest : public SettingsCaseTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AudioPageLoadTest, ShowsTheStoredSettings) {
  const LoadCase& c = GetParam();
  startEngine();
  // The profile must be filled before open(), as the checks follow with no further load in
  // between.
  storeAll(c.stored);
  open();
  const Shown& s = c.shown;
  // The controls are read without turning to the audio page, so its values have to be loaded while
  // the device page is still on top.
  EXPECT_EQ(audioControl<ICheckBox>(kUseDefaultBox).isSelected(), s.useDefault);
  EXPECT_EQ(audioControl<ITextSpinButton>(kCountSpin).isEnabled(), !s.useDefault);
  EXPECT_EQ(audioControl<INumericSpinButton>(kSizeSpin).isEnabled(), !s.useDefault);
  EXPECT_EQ(audioControl<ITextSpinButton>(kCountSpin).text(), s.count);
  EXPECT_EQ(audioControl<INumericSpinButton>(kSizeSpin).text(), s.size);
  // Each button is checked on its own, so that a filter of 0 requires all three to be unselected.
  EXPECT_EQ(audioControl<IRadioButton>(kInterpolateButton).isSelected(), s.filter == 'I');
  EXPECT_EQ(audioControl<IRadioButton>(kLowQualityButton).isSelected(), s.filter == 'L');
  EXPECT_EQ(audioControl<IRadioButton>(kHighQualityButton).isSelected(), s.filter == 'H');
  EXPECT_EQ(audioControl<ICheckBox>(kCoefficientBox).isSelected(), s.coefficientSelected);
  EXPECT_EQ(audioControl<ICheckBox>(kCoefficientBox).isEnabled(), s.coefficientEnabled);
}

// An empty profile shows the defaults with Interpolate chosen, while a profile that has
// UseDefaults but no Filter chooses no radio button. Out-of-range values split by length: a size
// of 64 or 999996 is shown as stored, but 2147483647 becomes 61440, the smallest 32-bit number
// becomes 128, and a count of 123456789 becomes 64. The last argument turns each row's name into
// part of the test's name, so a new row needs a unique name of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioPageLoadTest,
    ::testing::Values(
        LoadCase{"NoAudioSettings", {}, {true, "4", "128", 'I', false, false}},
        LoadCase{"OwnBuffers",
                 {{"UseDefaults", 0L}, {"NumBuffers", "8"}, {"BufferSize", 4096L}, {"Filter", 72L}, {"FilterInterp", 0L}},
                 {false, "8", "4096", 'H', false, true}},
        LoadCase{"DefaultsIgnoreStoredBuffers",
                 {{"UseDefaults", 1L}, {"NumBuffers", "8"}, {"BufferSize", 4096L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                 {true, "4", "128", 'I', false, false}},
        LoadCase{"HandWrittenOddCountShownAsStored",
                 {{"UseDefaults", 0L}, {"NumBuffers", "7"}, {"BufferSize", 4096L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                 {false, "7", "4096", 'I', false, false}},
        LoadCase{"SizeBelowTheRangeShownAsStored",
                 {{"UseDefaults", 0L}, {"NumBuffers", "8"}, {"BufferSize", 64L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                 {false, "8", "64", 'I', false, false}},
        LoadCase{"LowQualityWithCoefficients",
                 {{"UseDefaults", 1L}, {"NumBuffers", "4"}, {"BufferSize", 128L}, {"Filter", 76L}, {"FilterInterp", 1L}},
                 {true, "4", "128", 'L', true, true}},
        LoadCase{"InterpolateKeepsStoredCoefficientsDisabled",
                 {{"UseDefaults", 1L}, {"NumBuffers", "4"}, {"BufferSize", 128L}, {"Filter", 73L}, {"FilterInterp", 1L}},
                 {true, "4", "128", 'I', true, false}},
        LoadCase{"FilterMissingSelectsNoRadio",
                 {{"UseDefaults", 1L}, {"NumBuffers", "4"}, {"BufferSize", 128L}},
                 {true, "4", "128", 0, false, true}},
        LoadCase{"UnknownFilterSelectsNoRadio", {{"UseDefaults", 1L}, {"Filter", 88L}, {"FilterInterp", 0L}},
                 {true, "4", "128", 0, false, true}},
        // Hand-edited: values too long for their fields would show cut and be
        // written back cut; they are out of range, and the field shows the
        // nearest end of its range.
        LoadCase{"SizeTooLongToShowIsOutOfRange",
                 {{"UseDefaults", 0L}, {"NumBuffers", "8"}, {"BufferSize", 2147483647L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                 {false, "8", "61440", 'I', false, false}},
        LoadCase{"NegativeSizeTooLongToShowIsOutOfRange",
                 {{"UseDefaults", 0L}, {"NumBuffers", "8"}, {"BufferSize", -2147483647L - 1}, {"Filter", 73L}, {"FilterInterp", 0L}},
                 {false, "8", "128", 'I', false, false}},
        LoadCase{"CountTooLongToShowIsOutOfRange",
                 {{"UseDefaults", 0L}, {"NumBuffers", "123456789"}, {"BufferSize", 4096L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                 {false, "64", "4096", 'I', false, false}},
        LoadCase{"ShortSizeBeyondTheRangeShownAsStored",
                 {{"UseDefaults", 0L}, {"NumBuffers", "8"}, {"BufferSize", 999996L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                 {false, "8", "999996", 'I', false, false}},
        // Hand-edited: keys missing behind their guard keys are taken as absent.
        LoadCase{"KeysMissingBehindTheirGuards", {{"UseDefaults", 0L}, {"Filter", 72L}},
                 {false, "4", "128", 'H', false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the user changes before Apply.
enum class Edit { none, ownEightBuffersOf4096, countUpTwice, size1001, size64, chooseInterpolate };

// One row of the Apply table: the keys stored, one edit made through the controls, and the outcome
// in message box, profile and engine.
struct ApplyCase {
  const char* name;
  Stored stored;
  Edit edit;
  // For a refusal, the string table's id of the text that the message box must show.
  unsigned long message;  // 0: accepted
  AudioKeys written;      // for a refusal: what the profile still holds
  // Calls of CountingEngine::reset(). The cases expect one when the use-default value written
  // differs from the one loaded: stored 1 and written 0 gives 1, while going from 8 to 16 buffers
  // with UseDefaults still 0 gives none. An empty profile that gets a 1 gives none either, as
  // SetUp() sets the loaded value to 1.
  int resets;
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class AudioPageApplyTest : public SettingsCaseTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(AudioPageApplyTest, ChecksWritesAndResetsWhenUseDefaultChanged) {
  const ApplyCase& c = GetParam();
  startEngine();
  storeAll(c.stored);
  open();
  // The edits below click and type on the audio page, so it is brought to the top first, unlike in
  // the load test, which only reads.
  turnTo(1);
  switch (c.edit) {
    case Edit::none: break;
    // The click must come first: it turns "Use default" off, and the spin buttons are disabled
    // while it is on. One step up then takes the count from 4 to 8.
    case Edit::ownEightBuffersOf4096:
      clickBox(audioControl<ICheckBox>(kUseDefaultBox));
      audioControl<ITextSpinButton>(kCountSpin).spinUp();
      typeSize("4096");
      break;
    // Starts from the stored 8 and ends at 16.
    case Edit::countUpTwice: audioControl<ITextSpinButton>(kCountSpin).spinUp(2); break;
    // 1001 = 4 * 250 + 1, so the division by 4 leaves a remainder and Apply refuses it.
    case Edit::size1001: typeSize("1001"); break;
    // 64 lies below 128, the low end of the range, but is divisible by 4, so it is written as
    // typed.
    case Edit::size64: typeSize("64"); break;
    // Choosing Interpolate by hand clears and disables the coefficient box at once, before Apply.
    // Loading a stored Interpolate is different: there a stored tick stays, only disabled.
    case Edit::chooseInterpolate:
      clickBox(audioControl<IRadioButton>(kInterpolateButton));
      EXPECT_FALSE(audioControl<ICheckBox>(kCoefficientBox).isSelected());
      EXPECT_FALSE(audioControl<ICheckBox>(kCoefficientBox).isEnabled());
      break;
  }
  // Set up before the click, because a message box is modal and the click could not return until
  // something answers it. In an accepted case the prepared answer goes unused, and the list of
  // boxes must be empty.
  uitest::ModalScript script;
  script.answerMessageBox(IMessageBox::ok);
  clickApply();
  // Gives an accepted notebook the chance to delete itself, which the count of deletions below
  // relies on.
  uitest::pumpUntilIdle();

  // Checked for both outcomes: after a refusal the keys must be those stored before, absent ones
  // included.
  EXPECT_EQ(audioKeys(profile), c.written);
  EXPECT_EQ(engine.resets, c.resets);
  if (c.message == 0) {
    EXPECT_TRUE(script.messageBoxes().empty());
    // From here on `settings` points to a deleted object, so the accepted cases return before the
    // lines below that use it.
    EXPECT_EQ(deletions, 1) << "the notebook closes";
    return;
  }
  // Fatal on purpose, since the next line takes the first element.
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  const uitest::ShownMessageBox& box = script.messageBoxes()[0];
  // Compared with the string table's entry, so the wording can change there without a change here.
  EXPECT_EQ(box.text, resources::loadString(c.message));
  EXPECT_EQ(box.title, "Audio Settings");
  EXPECT_EQ(box.icon, IMessageBox::Icon::error);
  EXPECT_EQ(box.owner, settings->handle());
  EXPECT_EQ(deletions, 0);
  EXPECT_TRUE(settings->isVisible()) << "the notebook stays open";
}

// With no radio button chosen Apply stores Filter 72 and FilterInterp 0, as in the FilterMissing
// row and in the row that types 64. A size shown at the end of its range is also written that way:
// 2147483647 is displayed as 61440, and 61440 replaces it in the profile. In the refused rows the
// last braces repeat exactly what was stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioPageApplyTest,
    ::testing::Values(
        ApplyCase{"NoAudioSettingsWritesTheDefaults", {}, Edit::none, 0, {1, "4", 128, 73, 0}, 0},
        ApplyCase{"OwnBuffersChosenResetsOnce",
                  {{"UseDefaults", 1L}, {"NumBuffers", "4"}, {"BufferSize", 128L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                  Edit::ownEightBuffersOf4096, 0, {0, "8", 4096, 73, 0}, 1},
        ApplyCase{"CountChangedAloneDoesNotReset",
                  {{"UseDefaults", 0L}, {"NumBuffers", "8"}, {"BufferSize", 4096L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                  Edit::countUpTwice, 0, {0, "16", 4096, 73, 0}, 0},
        ApplyCase{"OddCountRefused",
                  {{"UseDefaults", 0L}, {"NumBuffers", "7"}, {"BufferSize", 4096L}, {"Filter", 76L}, {"FilterInterp", 1L}},
                  Edit::none, ids::text::kOddNumberOfBuffers, {0, "7", 4096, 76, 1}, 0},
        ApplyCase{"SizeNotDivisibleBy4Refused", {{"UseDefaults", 0L}}, Edit::size1001, ids::text::kBadBufferSize,
                  {0, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 0},
        ApplyCase{"TypedSizeBelowTheRangeWritten", {{"UseDefaults", 0L}}, Edit::size64, 0, {0, "4", 64, 72, 0}, 0},
        ApplyCase{"InterpolateClearsTheCoefficients",
                  {{"UseDefaults", 1L}, {"NumBuffers", "4"}, {"BufferSize", 128L}, {"Filter", 76L}, {"FilterInterp", 1L}},
                  Edit::chooseInterpolate, 0, {1, "4", 128, 73, 0}, 0},
        ApplyCase{"FilterMissingStoresHighQuality", {{"UseDefaults", 1L}}, Edit::none, 0, {1, "4", 128, 72, 0}, 0},
        ApplyCase{"SizeTooLongToShowWrittenInRange",
                  {{"UseDefaults", 0L}, {"NumBuffers", "8"}, {"BufferSize", 2147483647L}, {"Filter", 73L}, {"FilterInterp", 0L}},
                  Edit::none, 0, {0, "8", 61440, 73, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty columns 1 and 2 indent the controls under their headings: "Use
// default" by one default cell, the labels and buttons below it by two.
TEST_F(SettingsCaseTest, AudioPageIndentsItsControlsUnderTheHeadings) {
  startEngine();
  open();
  turnTo(1);
  // The canvas's own default width is the unit, so the expected positions follow it and no pixel
  // figure is fixed here.
  const long cell = IMultiCellCanvas::defaultCell().width();
  struct Column {
    unsigned long control;
    long x;
  } columns[] = {
      {1, 0},  // the buffers heading
      {7, 0},  // the resampling heading
      {kUseDefaultBox, cell},
      {5, 2 * cell},  // the count label
      {6, 2 * cell},  // the size label
      {kInterpolateButton, 2 * cell},
      {kLowQualityButton, 2 * cell},
      {kHighQualityButton, 2 * cell},
      {kCoefficientBox, 2 * cell},
  };
  // Fetched as plain IWindow because the table mixes headings, labels, a check box and radio
  // buttons, and only the position matters.
  for (const Column& c : columns)
    EXPECT_EQ(audioControl<IWindow>(c.control).position().x(), c.x) << "control " << c.control;
  // The spins stand right of the wider label.
  const long labels = std::max(audioControl<IWindow>(5).size().width(), audioControl<IWindow>(6).size().width());
  // Both spins share one column, whose left edge depends on the wider label. With cells 10 wide
  // and labels of 90 and 70, both would start at 2 * 10 + 90 = 110.
  EXPECT_EQ(audioControl<IWindow>(kCountSpin).position().x(), 2 * cell + labels);
  EXPECT_EQ(audioControl<IWindow>(kSizeSpin).position().x(), 2 * cell + labels);
}

// After an Apply that resets the engine, Play works at once on the new buffers.
TEST_F(SettingsCaseTest, PlayWorksAfterTheResetOfAnApply) {
  startEngine();
  open();
  turnTo(1);
  // Turning "Use default" off enables the size spin for the typing that follows, and it is also
  // the change from 1 to 0 that makes Apply reset the engine.
  clickBox(audioControl<ICheckBox>(kUseDefaultBox));
  typeSize("4096");
  clickApply();
  uitest::pumpUntilIdle();
  ASSERT_EQ(engine.resets, 1);
  EXPECT_FALSE(engine.isPlaying());
  // Fatal, because the next lines use the pointer. The device must exist after the reset although
  // nothing is playing.
  ASSERT_NE(engine.playDevice(), nullptr);
  // The count was not touched, so it is the default 4; only the size was typed.
  EXPECT_EQ(engine.playDevice()->bufferCount(), 4);
  EXPECT_EQ(engine.playDevice()->bufferSize(), 4096);
  engine.stopPlayback(StopNotice::silent, DeviceRelease::keep);  // as Play does
  ASSERT_EQ(engine.startPlayback(), 0);
  // The engine notifies the window of `commands`, set in startEngine(), so the end of playback
  // shows up there as a command. Waiting for it proves that the playback ran through on the new
  // buffers and did not merely start.
  EXPECT_TRUE(uitest::pumpUntil([&] { return commands.count(ids::command::kPlaybackEnded) == 1; }));
}

struct DeviceCase {
  const char* name;
  // Text, because startEngine() passes it on as the virtual card's DEVICES setting; the test turns
  // it into a number for the rows it expects.
  const char* devices;
  Stored stored;
  // Rows count from 0 but the stored device numbers from 1: a stored 2 selects row 1, and row 1 is
  // written back as 2.
  int playbackRow, recordingRow;  // selected, from 0; -1 none
  // What the profile holds after apply(), which can also be an old value left in place; none means
  // that the key is absent.
  std::optional<long> playWritten, recordWritten;
};
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class DevicePageTest : public SettingsCaseTest, public ::testing::WithParamInterface<DeviceCase> {};

// Joins each row's two texts into one string, so that a single comparison checks number, order and
// content of the rows.
std::vector<std::string> rowTexts(IContainerControl& list) {
  std::vector<std::string> texts;
  for (unsigned long i = 0; i < list.objectCount(); ++i) {
    const auto* row = dynamic_cast<const DeviceRecord*>(list.objectAt(i));
    // A row of another type gives "?", which fails the comparison and avoids using a null pointer.
    texts.push_back(row ? row->installName + " | " + row->productInfo : "?");
  }
  return texts;
}

// Returns the lowest selected row, or -1 for an empty list or one without a selection.
int selectedRow(IContainerControl& list) {
  for (unsigned long i = 0; i < list.objectCount(); ++i)
    if (list.isSelected(list.objectAt(i))) return static_cast<int>(i);
  return -1;
}

TEST_P(DevicePageTest, ListsEveryDeviceSelectsTheStoredRowsAndWritesTheSelection) {
  const DeviceCase& c = GetParam();
  startEngine(c.devices);
  storeAll(c.stored);
  open();
  std::vector<std::string> expected;
  // Numbers start at 1. With "0" the loop does not run, and both lists are expected to be empty.
  for (int n = 1; n <= std::atoi(c.devices); ++n)
    expected.push_back("virtual" + std::to_string(n) + " | Orvella virtual sound card, device " + std::to_string(n));
  EXPECT_EQ(rowTexts(playbackList()), expected);
  EXPECT_EQ(rowTexts(recordingList()), expected);
  EXPECT_EQ(selectedRow(playbackList()), c.playbackRow);
  EXPECT_EQ(selectedRow(recordingList()), c.recordingRow);

  // Calls the page directly and not through the Apply button, so the audio page takes no part and
  // the notebook stays open; TearDown() then deletes it.
  EXPECT_EQ(devicePage().apply(), 0);
  const std::string app = "AudioSettings";
  auto written = [&](const char* key) -> std::optional<long> {
    if (!profile.containsKeyName(key, app)) return std::nullopt;
    return profile.integerWithKey(key, app);
  };
  EXPECT_EQ(written("playDeviceID"), c.playWritten);
  EXPECT_EQ(written("recordDeviceID"), c.recordWritten);
}

// A stored number counts only if both keys exist: with playDeviceID 2 alone, both lists select row
// 0 and 1 is written over the 2. Zero and negative numbers also select row 0 and are replaced by
// 1. In the row that stores 5 with two devices nothing is selected, so the 5 found afterwards is
// the old value, left unwritten.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevicePageTest,
    ::testing::Values(
        DeviceCase{"TwoDevicesStoredTwoAndOne", "2", {{"playDeviceID", 2L}, {"recordDeviceID", 1L}}, 1, 0, 2, 1},
        DeviceCase{"ThreeDevicesAllListed", "3", {}, 0, 0, 1, 1},
        DeviceCase{"OnlyPlaybackStoredSelectsTheFirstRows", "2", {{"playDeviceID", 2L}}, 0, 0, 1, 1},
        DeviceCase{"ZeroSelectsTheFirst", "2", {{"playDeviceID", 0L}, {"recordDeviceID", 2L}}, 0, 1, 1, 2},
        DeviceCase{"NegativeSelectsTheFirst", "2", {{"playDeviceID", -3L}, {"recordDeviceID", 2L}}, 0, 1, 1, 2},
        // No row selected: nothing written for that list, never a number that names no device.
        DeviceCase{"BeyondTheListSelectsNoneAndWritesNothing", "2", {{"playDeviceID", 5L}, {"recordDeviceID", 1L}}, -1,
                   0, 5, 1},
        // No device at all: the engine's empty first entry is no row.
        DeviceCase{"NoDeviceListsNoRow", "0", {}, -1, -1, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsCaseTest, ChoosingARowLeavesTheOtherListAlone) {
  startEngine("3");
  open();
  // Two different rows are chosen, 2 here and 1 below, so that a mix-up of the lists would show in
  // the selections and in the numbers written, 3 and 2.
  uitest::selectListRow(playbackList(), 2);
  EXPECT_EQ(selectedRow(playbackList()), 2);
  EXPECT_EQ(selectedRow(recordingList()), 0);
  uitest::selectListRow(recordingList(), 1);
  EXPECT_EQ(selectedRow(playbackList()), 2);
  clickApply();
  uitest::pumpUntilIdle();
  // Read from the profile, as the accepted Apply has closed the notebook and its lists are gone.
  EXPECT_EQ(profile.integerWithKey("playDeviceID", "AudioSettings"), 3);
  EXPECT_EQ(profile.integerWithKey("recordDeviceID", "AudioSettings"), 2);
}

// The frame: its place, style, title, tabs and pages.
TEST_F(SettingsTest, OpensAsADialogWithTheDevicePageOnTop) {
  startEngine();
  Settings& dialog = open();
  const ISize desktop = IWindow::desktopWindow()->size();
  const IRectangle place = Settings::defaultFramingSpec();
  EXPECT_EQ(place.size(), ISize(436, 460));
  EXPECT_EQ(IPoint(place.minX(), place.minY()), IPoint(50, desktop.height() - 515));
  // The formula above holds for any desktop height; at 768 it gives 768 - 515 = 253, which is
  // checked as a plain figure too.
  if (desktop.height() == 768) {
    EXPECT_EQ(IPoint(place.minX(), place.minY()), IPoint(50, 253));
  }
  // The frame must really open at the place that the static function names.
  EXPECT_EQ(dialog.rect(), place);
  EXPECT_EQ(dialog.title(), "Settings");
  EXPECT_EQ(dialog.id(), ids::window::kSettings);

  const IStyle style = Settings::defaultStyle();
  for (IStyle kept : {IFrameWindow::titleBar, IFrameWindow::systemMenu, IFrameWindow::sizingBorder,
                      IFrameWindow::dialogBorder, IFrameWindow::dialogBackground, IWindow::visible})
    EXPECT_TRUE(style.contains(kept));
  for (IStyle dropped : {IFrameWindow::minimizeButton, IFrameWindow::maximizeButton, IFrameWindow::hideButton,
                         IFrameWindow::windowList})
    EXPECT_FALSE(style.contains(dropped));

  auto* notebook = dynamic_cast<INotebook*>(dialog.windowWithId(ids::window::kSettingsNotebook));
  ASSERT_NE(notebook, nullptr);
  ASSERT_EQ(notebook->numberOfPages(), 2u);
  EXPECT_EQ(notebook->tabText(0), "Device Settings");
  EXPECT_EQ(notebook->tabText(1), "Audio Settings");
  EXPECT_EQ(notebook->topPageIndex(), 0u);
  EXPECT_TRUE(devicePage().isVisible());
  EXPECT_EQ(devicePage().title(), "Device Settings");
  EXPECT_EQ(audioPage().title(), "Audio Settings");
  // Inside the frame of 436 x 460 this leaves at most 36 pixels of width and 93 of height for
  // everything around the notebook.
  EXPECT_GE(notebook->size().width(), 400);
  EXPECT_GE(notebook->size().height(), 367);
  EXPECT_TRUE(dialog.windowWithId(ids::window::kButtonBar)->isVisible());
}

// The audio page refuses: the device keys are written all the same and the
// notebook stays open; corrected, Apply writes everything and closes it.
TEST_F(SettingsCaseTest, ARefusingAudioPageKeepsTheDeviceKeysAndTheDialog) {
  startEngine("2");
  store("playDeviceID", 2L);
  store("recordDeviceID", 2L);
  open();
  // Changes the recording device from the stored 2 to 1, so that the check after the refusal can
  // tell a written key from an untouched one.
  uitest::selectListRow(recordingList(), 0);
  turnTo(1);
  // With "AudioSettings" but no "UseDefaults" the buffer controls keep their
  // first state: "Use default" off, no radio button chosen.
  typeSize("1001");
  // Still in scope for the second Apply, but its only answer is used up by the refusal.
  uitest::ModalScript script;
  script.answerMessageBox(IMessageBox::ok);
  clickApply();
  uitest::pumpUntilIdle();
  EXPECT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(profile.integerWithKey("playDeviceID", "AudioSettings"), 2);
  EXPECT_EQ(profile.integerWithKey("recordDeviceID", "AudioSettings"), 1);
  // The refusing page has written none of its keys, not even those that were valid.
  EXPECT_FALSE(profile.containsKeyName("UseDefaults", "AudioSettings"));
  EXPECT_TRUE(settings->isVisible());
  EXPECT_EQ(deletions, 0);

  // 1000 = 4 * 250 is accepted. The 0 expected below comes from "Use default" being off, the 4
  // from the untouched count, and the 72 from having no radio button chosen.
  typeSize("1000");
  clickApply();
  uitest::pumpUntilIdle();
  EXPECT_EQ(audioKeys(profile), (AudioKeys{0, "4", 1000, 72, 0}));
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(engine.resets, 1) << "unlike the 1 the program starts with";
}

TEST_F(SettingsCaseTest, CancelWritesNothingAndHelpDoesNothing) {
  startEngine("2");
  open();
  uitest::click(button(kHelpButton));
  uitest::pumpUntilIdle();
  EXPECT_TRUE(settings->isVisible());
  // Opening the notebook and clicking Help leaves the profile without the section, so loading
  // defaults does not store them.
  EXPECT_FALSE(profile.containsApplication("AudioSettings"));
  // Changes on both pages give Cancel something to discard.
  uitest::selectListRow(playbackList(), 1);
  turnTo(1);
  clickBox(audioControl<ICheckBox>(kUseDefaultBox));
  EXPECT_FALSE(audioControl<ICheckBox>(kUseDefaultBox).isSelected());
  uitest::click(button(kCancelButton));
  uitest::pumpUntilIdle();
  EXPECT_EQ(deletions, 1);
  EXPECT_FALSE(profile.containsApplication("AudioSettings"));
  // Not even an empty profile file may appear on disk.
  EXPECT_FALSE(std::filesystem::exists(folder / "orvmain.ini"));
  EXPECT_EQ(engine.resets, 0);
}

// Run modally as the main frame runs it: the notebook is deleted once, from
// the loop after the run, never inside the click that closed it.
struct CloseCase {
  const char* name;
  // The unnamed enum is declared together with its one member; its values are reached as
  // CloseCase::apply and so on.
  enum { apply, cancel, systemMenu } how;
  // What showModally() must return: 1 for Apply, 0 for both ways of leaving without it.
  unsigned long result;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class SettingsCloseTest : public SettingsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(SettingsCloseTest, DeletedOnceAfterTheClosingClickHasReturned) {
  const CloseCase& c = GetParam();
  startEngine();
  Settings& dialog = open();
  // A start value that no count can have: if the posted step never ran, the check for 0 would
  // fail.
  int deletionsInsideTheClick = -1;
  // Posted before showModally(), which does not return until the notebook closes; the step runs
  // from the modal loop. It captures locals by reference, which is sound only because this
  // function waits for the run to end.
  uitest::postStep([&] {
    switch (c.how) {
      case CloseCase::apply: clickApply(); break;
      case CloseCase::cancel: uitest::click(button(kCancelButton)); break;
      // The events are pumped here, still inside the step, so the notebook must survive even a
      // nested loop until the modal run is over.
      case CloseCase::systemMenu:
        uitest::closeFrame(dialog);
        uitest::pumpUntilIdle();
        break;
    }
    deletionsInsideTheClick = deletions;
  });
  EXPECT_EQ(dialog.showModally(), c.result);
  EXPECT_EQ(deletionsInsideTheClick, 0);
  // From here on `dialog` may refer to a deleted object, so only the counter and the profile are
  // used.
  EXPECT_TRUE(uitest::pumpUntil([&] { return deletions > 0; }));
  // Runs whatever is still queued, so that a second deletion would be counted before the check for
  // exactly one.
  uitest::pumpUntilIdle();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(profile.containsApplication("AudioSettings"), c.how == CloseCase::apply);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsCloseTest,
                         ::testing::Values(CloseCase{"Apply", CloseCase::apply, 1},
                                           CloseCase{"Cancel", CloseCase::cancel, 0},
                                           CloseCase{"SystemMenuClose", CloseCase::systemMenu, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A page made but not given a profile yet has none and loads nothing; its
// destruction takes its tab out of the notebook.
TEST_F(SettingsTest, APageTakesItsTabAlongWhenDestroyed) {
  IFrameWindow frame(15600, IWindow::desktopWindow(), nullptr, IRectangle(IPoint(10, 10), ISize(400, 400)));
  INotebook notebook(2, &frame, &frame);
  frame.setClient(&notebook);
  {
    // The pages live in a block of their own, so that they are destroyed while the notebook still
    // exists and can be asked for its pages.
    DeviceSettingsPage device(7, &frame, &frame, &notebook);
    AudioSettingsPage audio(8, &frame, &frame, &notebook);
    EXPECT_EQ(notebook.numberOfPages(), 2u);
    EXPECT_EQ(notebook.tabText(0), "Device Settings");
    EXPECT_EQ(device.backgroundColor(), IColor::paleGray());
  }
  EXPECT_EQ(notebook.numberOfPages(), 0u);
  // The notebook was declared after the frame and is destroyed before it, so the frame must let go
  // of its client first.
  frame.setClient(nullptr);
}

}  // namespace
