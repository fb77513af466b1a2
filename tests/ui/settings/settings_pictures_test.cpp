// Pictures of the settings notebook's two pages for a person to look at,
// with the widest numbers the spin buttons show.

#include "SettingsFixture.h"

#include "platform/ui/INotebook.h"

#include <cstdio>

using namespace settingstest;

namespace {

// The pictures are named after the window system they were taken on.
std::string pictureName(const std::string& what) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::string name = platform && *platform ? platform : "default";
  name = name.substr(0, name.find(':'));
  return what + "_" + name + ".png";
}

// A text fits the window that shows it, with `room` pixels to spare (a spin
// button's arrows), and the window lies inside its parent.
void expectWhole(IWindow& window, const std::string& text, long room = 0) {
  EXPECT_GT(window.size().width(), window.font().textWidth(text) + room) << text;
  EXPECT_LE(window.rect().right(), window.parent()->size().width()) << text;
  EXPECT_GE(window.position().y(), 0) << text;
}

// The spin buttons' arrows and the field's margins.
constexpr long kSpinRoom = 20;

TEST_F(SettingsTest, BothPagesShowEveryTextAndNumberWhole) {
  startEngine("2");
  store("UseDefaults", 0L);
  store("NumBuffers", "64");
  store("BufferSize", 61440L);
  store("Filter", 76L);
  store("FilterInterp", 1L);
  store("playDeviceID", 2L);
  store("recordDeviceID", 1L);
  Settings& dialog = open();
  auto& notebook = *dynamic_cast<INotebook*>(dialog.windowWithId(ids::window::kSettingsNotebook));
  uitest::pumpUntilIdle();
  ASSERT_TRUE(uitest::savePicture(dialog, pictureName("settings_device_page")));
  expectWhole(playbackList(), "virtual2");

  notebook.turnToPage(1);
  uitest::pumpUntilIdle();
  ASSERT_TRUE(uitest::savePicture(dialog, pictureName("settings_audio_page")));
  auto& count = audioControl<ITextSpinButton>(kCountSpin);
  auto& size = audioControl<INumericSpinButton>(kSizeSpin);
  EXPECT_EQ(count.text(), "64");
  EXPECT_EQ(size.text(), "61440");
  expectWhole(count, "64", kSpinRoom);
  expectWhole(size, "61440", kSpinRoom);
  expectWhole(size, "999999", kSpinRoom);  // the longest text its limit lets the user type
  for (unsigned long offset = 1; offset <= 11; ++offset) {
    if (offset == kCountSpin || offset == kSizeSpin) continue;
    auto& control = *audioPage().windowWithId(ids::window::kAudioSettingsPage + offset);
    auto* label = dynamic_cast<IStaticText*>(&control);
    const std::string text = label ? label->text() : dynamic_cast<IButton&>(control).text();
    expectWhole(control, text);
  }
}

}  // namespace
