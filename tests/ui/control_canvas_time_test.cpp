#include "tests/ui/ProgramApplication.h"
#include "ui/controls/ControlCanvas.h"

#include "engine/AudioMix.h"
#include "platform/audio/Mci.h"
#include "platform/base/IObserver.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/TestSeam.h"
#include "resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Raises the engine's time notification as the audio system's thread does
// for a finished buffer (no buffer flags: nothing else of the engine runs).
void reportTime(std::uint32_t milliseconds) {
  MCI_MIX_BUFFER buffer{};
  buffer.ulTime = milliseconds;
  AudioMix::mixerEvent(0, &buffer, 0);
}

// Records the large display each time the canvas raises a style change,
// which it does after every handled time update.
class DisplayLog : public IObserver {
 public:
  explicit DisplayLog(ControlCanvas& canvas) : canvas_(canvas) {}
  std::vector<std::string> shown;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.notificationId() == ControlCanvas::styleChangeId)
      shown.push_back(static_cast<IStaticText*>(canvas_.windowWithId(ids::window::kTimeText))->text());
    return *this;
  }

 private:
  ControlCanvas& canvas_;
};

// The engine exists before the canvas, as in the program, so the canvas
// observes it; the reports come from a thread of their own.
class ControlCanvasTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureProgramApplication();
    frame = std::make_unique<IFrameWindow>(ids::window::kMainFrame, IWindow::desktopWindow(), nullptr,
                                           IRectangle(IPoint(100, 100), ISize(760, 120)));
    canvas = std::make_unique<ControlCanvas>(ids::window::kControlCanvas, frame.get(), frame.get());
    canvas->enableNotification();
    frame->setClient(canvas.get());
    frame->show();
    uitest::pumpUntilIdle();
  }
  void TearDown() override {
    if (canvas) frame->setClient(nullptr);
  }
  std::string timeText() { return static_cast<IStaticText*>(canvas->windowWithId(ids::window::kTimeText))->text(); }

  AudioMix engine;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ControlCanvas> canvas;
};

TEST_F(ControlCanvasTimeTest, ReportsBeforeTheWindowThreadRunsAllShowTheLatest) {
  DisplayLog log(*canvas);
  log.handleNotificationsFor(*canvas);
  canvas->setPositionOffset(60000);
  std::thread audio([] {
    for (std::uint32_t t = 1000; t <= 10000; t += 1000) reportTime(t);
  });
  audio.join();
  // Nothing has touched the display yet: the reports only posted commands.
  EXPECT_EQ(timeText(), "0:00:00");
  EXPECT_EQ(canvas->position(), IMMTime::fromMilliseconds(10000));
  uitest::pumpUntilIdle();
  EXPECT_EQ(log.shown, std::vector<std::string>(10, "0:01:10"));
  log.stopHandlingNotificationsFor(*canvas);
}

TEST_F(ControlCanvasTimeTest, ReportsWhileTheWindowThreadWorksEndOnTheLastTime) {
  std::atomic<bool> started{false};
  std::thread audio([&] {
    for (std::uint32_t t = 1; t <= 20000; ++t) {
      reportTime(t);
      started.store(true);
    }
  });
  // The window thread meanwhile sets the position and changes the format.
  while (!started.load()) std::this_thread::yield();
  for (int i = 0; i < 200; ++i) {
    canvas->setPosition(IMMTime::fromMilliseconds(500));
    canvas->setTimeFormat(static_cast<TimeFormat>(i % 2));
    uitest::pumpUntilIdle();
  }
  audio.join();
  // The last write wins; a last report after the window thread's writes shows.
  std::thread([] { reportTime(30000); }).join();
  uitest::pumpUntilIdle();
  EXPECT_EQ(timeText(), "0:00:30:00");
  canvas->setTimeFormat(TimeFormat::hoursMinutesSeconds);
  EXPECT_EQ(timeText(), "0:00:30");
}

TEST_F(ControlCanvasTimeTest, ACanvasDestroyedWhileTheEngineReportsHearsNoMore) {
  std::atomic<bool> running{true};
  std::atomic<int> reports{0};
  std::thread audio([&] {
    for (std::uint32_t t = 0; running.load(); ++t) {
      reportTime(t);
      reports.fetch_add(1);
    }
  });
  while (reports.load() < 100) std::this_thread::yield();
  frame->setClient(nullptr);
  canvas.reset();
  const int atDestruction = reports.load();
  while (reports.load() < atDestruction + 100) std::this_thread::yield();
  running.store(false);
  audio.join();
  uitest::pumpUntilIdle();  // the commands posted to the canvas are dropped
}

}  // namespace
