// A picture of the recording dialog for a person to look at, taken offscreen
// and, where xvfb-run is installed, under a real X server.

#include "tests/ui/ProgramApplication.h"
#include "ui/recording/RecordingWindow.h"

#include "engine/RecordingFormat.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace ids::window;

// With QT_QPA_PLATFORM set to offscreen, "recording_window" becomes
// "recording_window_offscreen.png"; unset or empty, the name ends in "_default.png". This keeps a
// run on one platform from overwriting the picture taken on another.
std::string pictureName(const std::string& what) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  return what + "_" + (platform && *platform ? platform : "default") + ".png";
}

std::string withoutMnemonic(std::string text) {
  // remove only moves the kept characters forward and returns their new end; erase then cuts off
  // the leftover tail.
  text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
  return text;
}

// A window lies inside its parent.
void expectInside(IWindow& window) {
  EXPECT_GE(window.position().x(), 0) << window.id();
  EXPECT_GE(window.position().y(), 0) << window.id();
  // The limits take y as growing upwards: the bottom edge may not go below 0, nor the top edge
  // above the parent's height. Touching an edge passes.
  EXPECT_LE(window.rect().right(), window.parent()->size().width()) << window.id();
  EXPECT_LE(window.rect().top(), window.parent()->size().height()) << window.id();
}

TEST(RecordingWindowPicturesTest, EveryLabelAndButtonTextIsWhole) {
  ensureProgramApplication();
  // Declared before the dialog, which is given its address, so it is destroyed after it.
  RecordingFormat format;
  RecordingWindow dialog(kRecordingWindow, IWindow::desktopWindow(), nullptr, &format);
  dialog.show();
  uitest::pumpUntilIdle();
  // Row 2 is the 22050 expected in the rate field below.
  uitest::selectListRow(*dialog.windowWithId(kRateList), 2);
  uitest::click(*dialog.windowWithId(kMicButton));
  uitest::pumpUntilIdle();
  ASSERT_TRUE(uitest::savePicture(dialog, pictureName("recording_window")));

  // Group titles fit their frames; radio buttons show their text beside the
  // indicator; push buttons show theirs whole.
  for (unsigned long id : {kRateGroup, kChannelGroup, kSizeGroup, kInputGroup}) {
    auto& group = static_cast<ISetCanvas&>(*dialog.windowWithId(id));
    expectInside(group);
    // The comparison is strict: a title 60 wide needs a frame at least 77 wide.
    EXPECT_GT(group.size().width(), group.font().textWidth(group.text()) + 16) << group.text();
  }
  for (unsigned long id : {kMonoButton, kStereoButton, kBits8Button, kBits16Button, kLineButton, kMicButton}) {
    auto& button = static_cast<IRadioButton&>(*dialog.windowWithId(id));
    expectInside(button);
    EXPECT_GT(button.size().width(), button.font().textWidth(button.text()) + 16) << button.text();
  }
  for (unsigned long id : {kApplyButton, kCancelButton, kHelpButton}) {
    auto& button = static_cast<IPushButton&>(*dialog.windowWithId(id));
    expectInside(button);
    EXPECT_GT(button.size().width(), button.font().textWidth(withoutMnemonic(button.text()))) << button.text();
  }
  auto& field = static_cast<IEntryField&>(*dialog.windowWithId(kRateField));
  EXPECT_EQ(field.text(), "22050");
  // Measured with another five-digit rate than the one shown, since the field has to hold
  // whichever rate is chosen.
  EXPECT_GT(field.size().width(), field.font().textWidth("44100"));
  expectInside(field);
  expectInside(*dialog.windowWithId(kRateList));
  expectInside(*dialog.windowWithId(kButtonBar));
}

}  // namespace
