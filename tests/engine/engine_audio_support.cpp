/*
 * Gives each audio test a clean start, a profile file of its own and a record of what a notifier
 * raised. The log registers itself on construction and unregisters on destruction, so the notifier
 * must outlive it; a mutex guards its events, since they may be raised on one thread and read on
 * another. Device numbers are found by setting an unusual level through the instance and looking
 * for it on the virtual card.
 */
#include "engine_audio_support.h"

#include "platform/audio/VirtualCard.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace enginetest {

void AudioSystemTest::SetUp() {
  audio::resetAudioSystem();
  testsupport::clearAudioVariables();
}

void AudioSystemTest::TearDown() {
  audio::resetAudioSystem();
  testsupport::clearAudioVariables();
}

TempProfile::TempProfile() {
  static int serial = 0;
  // The process id keeps parallel test runs apart, the serial number the profiles within one run.
  path_ = ::testing::TempDir() + "orvella_engine_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + ".ini";
  std::remove(path_.c_str());
  profile_ = std::make_unique<IProfile>(path_);
}

TempProfile::~TempProfile() {
  // The profile goes first, so that nothing it does on destruction can bring the removed file
  // back.
  profile_.reset();
  std::remove(path_.c_str());
}

NotificationLog::NotificationLog(INotifier& notifier) : notifier_(&notifier) { handleNotificationsFor(notifier); }

NotificationLog::~NotificationLog() { stopHandlingNotificationsFor(*notifier_); }

int NotificationLog::count(INotificationId id) const {
  std::lock_guard lk(m_);
  int n = 0;
  for (const auto& event : events_) n += event.first == id;
  return n;
}

std::vector<unsigned long> NotificationLog::data(INotificationId id) const {
  std::lock_guard lk(m_);
  std::vector<unsigned long> values;
  for (const auto& event : events_)
    if (event.first == id) values.push_back(event.second);
  return values;
}

IObserver& NotificationLog::dispatchNotificationEvent(const INotificationEvent& event) {
  // Called without the lock, so the action may itself query this log.
  if (action_) action_(event);
  std::lock_guard lk(m_);
  events_.emplace_back(event.notificationId(), event.eventData().asUnsignedLong());
  return *this;
}

int deviceNumberOf(DeviceInstance& device, int deviceCount) {
  // A level no device has by itself: never 100 (every device's level until
  // it is set) nor 75 (the engine's output level).
  static std::uint32_t level = 10;
  // Steps through 1 to 99 and skips 75: 74 leads to 76, and 99 wraps to 1.
  do level = level % 99 + 1;
  while (level == 75);
  MCI_SET_PARMS parms{0, MCI_SET_AUDIO_ALL, level, 0};
  const std::uint32_t which = device.isRecord() ? MCI_AMP_SET_GAIN : MCI_SET_VOLUME;
  if (mciSendCommand(device.deviceId(), MCI_SET, MCI_WAIT | MCI_SET_AUDIO | which, &parms, 0) != 0) return 0;
  if (!device.isReady() && device.setup(16, 44100, 2) != 0) return 0;
  for (int number = 1; number <= deviceCount; number++) {
    const audio::virtualcard::DeviceSettings settings = audio::virtualcard::deviceSettings(number);
    if ((device.isRecord() ? settings.gain : settings.volume) == level) return number;
  }
  return 0;
}

}  // namespace enginetest
