#pragma once

// What the settings notebook's tests share: the application on a desktop of
// 1024 x 768 pixels (on Qt's offscreen platform), the engine on the virtual
// card with its resets counted, a profile of the test's own, and the
// notebook's pages and controls found by id.

#include "engine/AudioMix.h"
#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/IProfile.h"
#include "platform/ui/INotebook.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "tests/support/CommandLog.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualCard.h"
#include "tests/ui/ProgramApplication.h"
#include "ui/settings/AudioSettingsPage.h"
#include "ui/settings/DeviceSettingsPage.h"
#include "ui/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace settingstest {

// Offscreen, the desktop is made 768 pixels high, so that the notebook's
// place can be checked against its figures; other window systems keep theirs.
inline void ensureSettingsApplication() {
  static const bool configured = [] {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) == "offscreen")
      setenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORVELLA_SOURCE_DIR "/tests/ui/settings/desktop768.json", 1);
    return true;
  }();
  (void)configured;
  ensureProgramApplication();
}

// The engine, with each reset counted.
class CountingEngine : public AudioMix {
 public:
  void reset() override {
    ++resets;
    AudioMix::reset();
  }
  int resets = 0;
};

using testsupport::CommandLog;

// The notebook, with its deletions counted.
class CountedSettings : public Settings {
 public:
  CountedSettings(IProfile* profile, int& deletions)
      : Settings(ids::window::kSettings, IWindow::desktopWindow(), nullptr, profile), deletions_(deletions) {}
  ~CountedSettings() override { ++deletions_; }

 private:
  int& deletions_;
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureSettingsApplication();
    AudioSettingsPage::loadedUseDefaults = 1;  // as at the program's start
  }
  void TearDown() override {
    // One never closed is the test's to delete; a closed one deletes itself.
    if (settings && deletions == 0 && !settings->isClosed()) delete settings;
    uitest::pumpUntilIdle();
    engine.shutdown();
    testsupport::clearAudioVariables();
  }

  // The engine on the virtual card with `devices` devices, as the main
  // frame initialises it.
  void startEngine(const std::string& devices = "1") {
    testsupport::useVirtualCard({{"DEVICES", devices}, {"PACING", "fast"}});
    engineResult = engine.init(&profile);
    engine.setNotifyWindow(&commands.window);
  }
  void store(const std::string& key, long value) { profile.addOrReplaceElementWithKey(key, value, "AudioSettings"); }
  void store(const std::string& key, const char* text) {
    profile.addOrReplaceElementWithKey(key, text, "AudioSettings");
  }

  Settings& open() {
    settings = new CountedSettings(&profile, deletions);
    uitest::pumpUntilIdle();
    return *settings;
  }
  template <typename Page>
  Page& page(unsigned long id) {
    for (IWindow* child : settings->children())
      if (child->id() == id)
        if (auto* found = dynamic_cast<Page*>(child)) return *found;
    throw std::runtime_error("no such page");
  }
  AudioSettingsPage& audioPage() { return page<AudioSettingsPage>(ids::window::kAudioSettingsPage); }
  DeviceSettingsPage& devicePage() { return page<DeviceSettingsPage>(ids::window::kDeviceSettingsPage); }
  // A control of the audio page: 1 the buffers heading ... 11 the coefficient box.
  template <typename Control>
  Control& audioControl(unsigned long offset) {
    return *dynamic_cast<Control*>(audioPage().windowWithId(ids::window::kAudioSettingsPage + offset));
  }
  IContainerControl& playbackList() {
    return *dynamic_cast<IContainerControl*>(devicePage().windowWithId(ids::window::kDeviceSettingsPage + 1));
  }
  IContainerControl& recordingList() {
    return *dynamic_cast<IContainerControl*>(devicePage().windowWithId(ids::window::kDeviceSettingsPage + 2));
  }
  // Turns the notebook to its page (0 device, 1 audio), as a click on its tab does.
  void turnTo(unsigned long index) {
    dynamic_cast<INotebook&>(*settings->windowWithId(ids::window::kSettingsNotebook)).turnToPage(index);
    uitest::pumpUntilIdle();
  }
  // A click on a setting button's box, where a person clicks it (the button
  // is wider than its text when it spans several cells).
  static void clickBox(IWindow& button) { uitest::mouseClick(button, IPoint(8, button.size().height() / 2)); }
  IPushButton& button(unsigned long id) { return *dynamic_cast<IPushButton*>(settings->windowWithId(id)); }
  void clickApply() { uitest::click(button(kApplyButton)); }

  static constexpr unsigned long kApplyButton = 15851;
  static constexpr unsigned long kCancelButton = 15852;
  static constexpr unsigned long kHelpButton = 15853;

  testsupport::TempFolder folder;
  IProfile profile{folder / "orvmain.ini"};
  CommandLog commands;
  CountingEngine engine;
  std::int32_t engineResult = 0;
  Settings* settings = nullptr;
  int deletions = 0;
};

// The audio page's controls by their offset from the page's id.
enum AudioControl : unsigned long {
  kUseDefaultBox = 2,
  kCountSpin = 3,
  kSizeSpin = 4,
  kInterpolateButton = 8,
  kLowQualityButton = 9,
  kHighQualityButton = 10,
  kCoefficientBox = 11,
};

}  // namespace settingstest
