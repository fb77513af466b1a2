#pragma once

// Helpers for the engine's device tests: virtual-card set-ups, a profile file
// of the test's own, a thread-safe log of notifications, and a way to tell
// on which device of the virtual card an instance runs.

#include "engine/DeviceInstance.h"
#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/IObserver.h"
#include "platform/base/IProfile.h"
#include "tests/support/CommandLog.h"
#include "tests/support/VirtualCard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

using testsupport::useAlsaNullDevice;
using testsupport::useVirtualCard;

// Every test starts and ends with the audio system reset and no options.
class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A profile in a file of its own, deleted with it.
class TempProfile {
 public:
  TempProfile();
  ~TempProfile();
  IProfile& profile() { return *profile_; }

 private:
  std::string path_;
  std::unique_ptr<IProfile> profile_;
};

// Records the notifications of one notifier, from any thread.
class NotificationLog : public IObserver {
 public:
  explicit NotificationLog(INotifier& notifier);
  ~NotificationLog() override;

  // Runs on the raising thread, before the notification is recorded.
  void onNotification(std::function<void(const INotificationEvent&)> action) { action_ = std::move(action); }
  int count(INotificationId id) const;
  std::vector<unsigned long> data(INotificationId id) const;

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 private:
  INotifier* notifier_;
  std::function<void(const INotificationEvent&)> action_;
  mutable std::mutex m_;
  std::vector<std::pair<INotificationId, unsigned long>> events_;
};

// The number (1 ..) of the virtual-card device that the instance's stream
// runs on, found through a level that only this call sets; 0 when none. Sets
// a recording instance up (16-bit stereo 44,100 Hz) when it was not.
int deviceNumberOf(DeviceInstance& device, int deviceCount);

using testsupport::CommandLog;

}  // namespace enginetest
