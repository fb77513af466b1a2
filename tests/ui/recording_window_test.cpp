/*
 * Runs the recording dialog modally, acts on it as a user would, and checks the result it ends
 * with and what it wrote into the caller's RecordingFormat. Each test hands its actions as a step
 * to the fixture's run(), which posts the step, enters the modal loop and returns the loop's
 * result once the dialog is deleted. Apply with a chosen rate ends with 1 and fills the format;
 * the ways of leaving without Apply end with 0 and leave it alone. The parameterised fixtures
 * build on the same run() and vary only the actions and the expected fields.
 */
#include "tests/ui/ProgramApplication.h"
#include "ui/recording/RecordingWindow.h"

#include "engine/RecordingFormat.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IResource.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace ids::window;

// Differs from the 0 and 1 the tests expect, so a dialog that had to be forced shut also fails the
// check of the result.
constexpr unsigned long stillOpen = 99;  // the run's result when a test had to end it itself

// Counts its deletions, so a test sees that only its owner deletes it.
class CountedDialog : public RecordingWindow {
 public:
  CountedDialog(IWindow* owner, RecordingFormat* format, int* deletions)
      : RecordingWindow(kRecordingWindow, IWindow::desktopWindow(), owner, format), deletions_(deletions) {}
  ~CountedDialog() override { ++*deletions_; }

 private:
  // Points at a local of run(), so the dialog must be gone before run() returns.
  int* deletions_;
};

struct Fields {
  int channels, sampleRate, bitsPerSample, connectorType;
  // The defaulted comparison covers all four fields, so one EXPECT_EQ checks the whole format and
  // a failure prints it through PrintTo.
  bool operator==(const Fields&) const = default;
};
Fields fieldsOf(const RecordingFormat& format) {
  return {format.channels(), format.sampleRate(), format.bitsPerSample(), format.connectorType()};
}
void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{" << f.channels << ", " << f.sampleRate << ", " << f.bitsPerSample << ", " << f.connectorType << "}";
}
// What a format holds before Apply has filled it. No expected row below contains -1, so a field
// that Apply missed would show up.
constexpr Fields unset{-1, -1, -1, -1};

class RecordingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureProgramApplication();
    // The dialog's owner has to exist and be shown before run() makes a dialog for it.
    owner = std::make_unique<IFrameWindow>(kMainFrame, IWindow::desktopWindow(), nullptr,
                                           IRectangle(IPoint(20, 20), ISize(600, 400)));
    owner->show();
    uitest::pumpUntilIdle();
  }

  // Valid only inside a step: outside run() the dialog pointer is null.
  IWindow& control(unsigned long id) { return *dialog->windowWithId(id); }

  // As the workspace runs the dialog: made with the desktop as parent and
  // the main frame as owner, shown modally while the step acts as the user,
  // then deleted by its runner, the only one that ever deletes it.
  unsigned long run(const std::function<void()>& step) {
    int deletions = 0;
    dialog = new CountedDialog(owner.get(), &format, &deletions);
    // Posted before showModally, which does not return until the dialog ends; a step posted after
    // it would come too late. Capturing by reference works because the step runs while this call
    // is still waiting.
    uitest::postStep([&] {
      step();
      uitest::pumpUntilIdle();  // what the step posted (a close request) acts inside the run
      if (dialog->isModal()) {
        ADD_FAILURE() << "the dialog is still open";
        // Without this the modal loop would go on and the test would hang instead of failing.
        dialog->dismiss(stillOpen);
      }
    });
    const unsigned long result = dialog->showModally();
    // Gives a deletion that the dialog may have posted for itself the chance to happen, so that
    // the check for 0 can catch it.
    uitest::pumpUntilIdle();
    EXPECT_EQ(deletions, 0) << "the dialog was deleted before its owner deleted it";
    // The destructor is virtual, so deleting through the base pointer still reaches CountedDialog
    // and raises the count to 1.
    delete dialog;
    dialog = nullptr;
    // Events left over from the deletion are handled here, while the counter still exists.
    uitest::pumpUntilIdle();
    EXPECT_EQ(deletions, 1);
    return result;
  }

  std::unique_ptr<IFrameWindow> owner;
  RecordingWindow* dialog = nullptr;
  // Every test gets a new fixture and so a fresh format; run() passes its address to the dialog,
  // and the test reads it after the dialog is gone.
  RecordingFormat format;
  uitest::ModalScript script;
};

TEST_F(RecordingWindowTest, OpensWithEveryRateListedNoneChosenAndStereo16BitLine) {
  const unsigned long result = run([&] {
    EXPECT_EQ(dialog->id(), kRecordingWindow);
    EXPECT_EQ(dialog->title(), "Recording");
    const long desktopHeight = IWindow::desktopWindow()->size().height();
    // On a desktop 1080 high the frame is placed at y = 1080 - 515 = 565.
    EXPECT_EQ(RecordingWindow::defaultFramingSpec(), IRectangle(IPoint(50, desktopHeight - 515), ISize(436, 350)));
    EXPECT_EQ(dialog->size(), ISize(436, 350));
    const IStyle style = RecordingWindow::defaultStyle();
    for (IStyle absent : {IFrameWindow::windowList, IFrameWindow::minimizeButton, IFrameWindow::maximizeButton,
                          IFrameWindow::hideButton})
      EXPECT_FALSE(style.contains(absent));
    EXPECT_TRUE(style.contains(IFrameWindow::dialogBorder | IFrameWindow::titleBar | IFrameWindow::systemMenu));

    auto& list = static_cast<IListBox&>(control(kRateList));
    std::vector<std::string> rates;
    for (unsigned long i = 0; i < list.count(); ++i) rates.push_back(list.itemText(i));
    EXPECT_EQ(rates, (std::vector<std::string>{"8000", "11025", "22050", "44100"}));
    // Opening with no row chosen is what makes Apply without a rate possible, the case of the next
    // test.
    EXPECT_EQ(list.selection(), IBaseListBox::notFound);
    for (unsigned long id : {kStereoButton, kBits16Button, kLineButton})
      EXPECT_TRUE(static_cast<IRadioButton&>(control(id)).isSelected()) << id;
    for (unsigned long id : {kMonoButton, kBits8Button, kMicButton})
      EXPECT_FALSE(static_cast<IRadioButton&>(control(id)).isSelected()) << id;

    // The rate field takes no typing; it shows the rate chosen in the list.
    auto& field = static_cast<IEntryField&>(control(kRateField));
    EXPECT_EQ(field.text(), "");
    // If typing were taken, the field could show a rate that is not in the list.
    uitest::typeText(field, "96000");
    EXPECT_EQ(field.text(), "");
    uitest::selectListRow(list, 1);
    EXPECT_EQ(field.text(), "11025");
    uitest::selectListRow(list, 3);
    EXPECT_EQ(field.text(), "44100");
    uitest::click(control(kHelpButton));  // does nothing
    EXPECT_TRUE(dialog->isModal());
    uitest::click(control(kCancelButton));
  });
  EXPECT_EQ(result, 0u);
}

TEST_F(RecordingWindowTest, ApplyWithoutARateShowsTheMessageAndTheDialogStays) {
  // Set before the run, because the message box opens during the click on Apply and its answer
  // must be ready by then.
  script.answerMessageBox(IMessageBox::ok);
  const unsigned long result = run([&] {
    uitest::click(control(kApplyButton));
    // A failed ASSERT leaves only this lambda, not the test; run() then finds the dialog still
    // open and dismisses it with stillOpen.
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    const uitest::ShownMessageBox& box = script.messageBoxes()[0];
    EXPECT_EQ(box.text, "You must select a sample rate");
    EXPECT_EQ(box.icon, IMessageBox::Icon::error);
    EXPECT_EQ(box.buttons, IMessageBox::Buttons::ok);
    EXPECT_EQ(box.owner, dialog->handle());
    uitest::pumpUntilIdle();
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(dialog->isVisible());
    // An Apply that is refused must not write part of the format, not even the buttons' defaults.
    EXPECT_EQ(fieldsOf(format), unset);
    // Still usable: a rate chosen now is applied.
    uitest::selectListRow(control(kRateList), 0);
    uitest::click(control(kApplyButton));
  });
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(fieldsOf(format), (Fields{2, 8000, 16, 9}));
  // Still the one box from the first click: the second Apply had a rate and showed none.
  EXPECT_EQ(script.messageBoxes().size(), 1u);
}

struct ApplyCase {
  const char* name;
  // Counted from 0 in the list 8000, 11025, 22050, 44100, so row 3 gives 44100.
  int rateRow;
  std::vector<unsigned long> clicked;  // radio buttons the user clicks
  Fields expected;
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from RecordingWindowTest.
class RecordingWindowApplyTest : public RecordingWindowTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(RecordingWindowApplyTest, ApplyFillsTheFormatAndEndsWithOne) {
  const ApplyCase& c = GetParam();
  const unsigned long result = run([&] {
    uitest::selectListRow(control(kRateList), c.rateRow);
    for (unsigned long id : c.clicked) uitest::click(control(id));
    uitest::click(control(kApplyButton));
  });
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(fieldsOf(format), c.expected);
  EXPECT_TRUE(script.messageBoxes().empty());
}

// Expected fields are channels, rate, bits and connector, the last being 9 for line and 8 for the
// microphone. MonoEightBitMic changes every default: row 3 and three clicks give {1, 44100, 8, 8}.
// The cases that click one button show that the other groups keep their defaults.
INSTANTIATE_TEST_SUITE_P(
    Choices, RecordingWindowApplyTest,
    ::testing::Values(ApplyCase{"Defaults", 2, {}, {2, 22050, 16, 9}},
                      ApplyCase{"MonoEightBitMic", 3, {kMonoButton, kBits8Button, kMicButton}, {1, 44100, 8, 8}},
                      ApplyCase{"EightBitOnly", 0, {kBits8Button}, {2, 8000, 8, 9}},
                      ApplyCase{"MicOnly", 1, {kMicButton}, {2, 11025, 16, 8}},
                      // Back to the defaults after trying the others.
                      ApplyCase{"ClickedBack", 2, {kMonoButton, kStereoButton, kMicButton, kLineButton},
                                {2, 22050, 16, 9}}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return info.param.name; });

// What a person may do to the chosen row that would take the selection
// away in a plain list: the row and the field still agree and Apply takes
// the rate shown.
struct KeepCase {
  const char* name;
  std::function<void(IListBox&)> act;
};
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class RecordingWindowKeepTest : public RecordingWindowTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(RecordingWindowKeepTest, TheChosenRateStaysSelectedAndShown) {
  const unsigned long result = run([&] {
    auto& list = static_cast<IListBox&>(control(kRateList));
    auto& field = static_cast<IEntryField&>(control(kRateField));
    uitest::selectListRow(list, 2);
    // Every act works on row 2, the row chosen just before, so 22050 is the right answer for all
    // of them.
    GetParam().act(list);
    EXPECT_EQ(list.selection(), 2);
    EXPECT_EQ(field.text(), "22050");
    uitest::click(control(kApplyButton));
  });
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(fieldsOf(format), (Fields{2, 22050, 16, 9}));
  EXPECT_TRUE(script.messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RecordingWindowKeepTest,
    ::testing::Values(KeepCase{"CtrlClick", [](IListBox& l) { uitest::selectListRow(l, 2, AF_CONTROL); }},
                      KeepCase{"CtrlSpace", [](IListBox& l) { uitest::pressKey(l, VK_SPACE, AF_CONTROL); }},
                      KeepCase{"ClickedAgain", [](IListBox& l) { uitest::selectListRow(l, 2); }}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

struct EndCase {
  const char* name;
  // Takes the dialog as an argument because the table is built before any dialog exists.
  std::function<void(RecordingWindow&)> end;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RecordingWindowEndTest : public RecordingWindowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RecordingWindowEndTest, EndsWithZeroAndLeavesEveryFieldUnset) {
  const unsigned long result = run([&] {
    uitest::selectListRow(control(kRateList), 2);
    // Every group is moved off its default first, so a choice written to the format at the click,
    // before Apply, would be seen as a field other than -1.
    for (unsigned long id : {kMonoButton, kBits8Button, kMicButton}) uitest::click(control(id));
    // A close that is only posted here still acts in time, since run() pumps events before it
    // looks whether the dialog is open.
    GetParam().end(*dialog);
  });
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(fieldsOf(format), unset);
  EXPECT_TRUE(script.messageBoxes().empty());
  // Closing the dialog must not take the main frame with it.
  EXPECT_TRUE(owner->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RecordingWindowEndTest,
    ::testing::Values(EndCase{"Cancel", [](RecordingWindow& d) { uitest::click(*d.windowWithId(kCancelButton)); }},
                      EndCase{"SystemMenuClose", [](RecordingWindow& d) { uitest::closeFrame(d); }},
                      // From the list, where the focus is after choosing a rate.
                      EndCase{"Escape", [](RecordingWindow& d) { uitest::pressKey(*d.windowWithId(kRateList), VK_ESC); }}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

}  // namespace
