#include "engine/AudioMix.h"

#include "engine/AudioSettingsKeys.h"
#include "engine/AudioSource.h"
#include "engine/DeviceNumbers.h"

#include "platform/base/DecimalNumber.h"
#include "platform/base/IProfile.h"
#include "platform/base/IWindow.h"
#include "platform/os/NoAllocationGuard.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

const INotificationId AudioMix::timeId = "AudioMix::timeId";
const INotificationId AudioMix::devicesClosingId = "AudioMix::devicesClosingId";
const INotificationId AudioMix::devicesOpenedId = "AudioMix::devicesOpenedId";

namespace {

std::atomic<AudioMix*> processEngine{nullptr};

// A stored buffer count or size outside what the settings page offers
// (hand-edited, or typed past the size's range) leaves the choice to the
// device for this run instead of buffers that may not play: the user can
// always reach the settings again.
std::int32_t withinOrUnset(long value, long lowest, long highest) {
  return value >= lowest && value <= highest ? static_cast<std::int32_t>(value) : -1;
}

// Reading stops at the first character that is not a digit; a number
// beyond long reads as 0.
long baseTenNumber(std::string_view text) { return leadingDecimal(text, DecimalOverflow::zero); }

// Copies a text, cut to what the field holds, always terminated.
template <std::size_t N, std::size_t M>
void copyText(char (&field)[N], const char (&text)[M]) {
  const std::size_t length = strnlen(text, N - 1 < M ? N - 1 : M);
  std::memcpy(field, text, length);
  field[length] = '\0';
}

}  // namespace

AudioMix::AudioMix() {
  processEngine.store(this, std::memory_order_release);
  enableNotification();
}

AudioMix::~AudioMix() {
  if (playDevice() || recordDevice_.load() || deviceList_) shutdown();
  AudioMix* self = this;
  processEngine.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

AudioMix* AudioMix::instance() { return processEngine.load(std::memory_order_acquire); }

std::int32_t AudioMix::init(IProfile* profile) {
  profile_ = profile;
  readBufferSettings();
  if (enumerateDevices() == 0) return -100;
  readDeviceNumbers();
  AudioSource::setOutputRate(44100);

  auto* play = new DeviceInstance(0);
  auto* record = new DeviceInstance(1);
  play->setPartner(record);
  playDevice_.store(play, std::memory_order_release);
  recordDevice_.store(record, std::memory_order_release);

  std::uint32_t rc = openOrDefault(*play, playDeviceNumber_, playBufferCount_, playBufferSize_);
  // The default device's open tries every device: none that opens is no
  // usable device at all, as when none is listed.
  if (rc != MCIERR_SUCCESS) return -100;
  play->setup(16, 44100, 2);
  play->release();

  rc = openOrDefault(*record, recordDeviceNumber_, recordBufferCount_, recordBufferSize_);
  if (rc != MCIERR_SUCCESS) return static_cast<std::int32_t>(rc);
  record->release();

  // The profile's values reached the mixer through the open; the playback
  // engine takes the real ones from the device when it first starts.
  playBufferCount_ = -1;
  playBufferSize_ = -1;
  recordBufferCount_ = -1;
  recordBufferSize_ = -1;
  return 0;
}

// A stored device that is not listed or does not open would fail every start
// of the program before the settings can be changed: the default device takes
// its place for this run (the stored number stays in the profile).
std::uint32_t AudioMix::openOrDefault(DeviceInstance& device, std::int32_t& number, std::int32_t bufferCount,
                                      std::int32_t bufferSize) {
  const std::uint16_t highest = highestDeviceNumber(deviceCount_);
  std::uint32_t rc = device.open(wantedDeviceNumber(number), highest, bufferCount, bufferSize, &AudioMix::mixerEvent);
  if (rc != MCIERR_SUCCESS && number != 0) {
    number = 0;
    rc = device.open(0, highest, bufferCount, bufferSize, &AudioMix::mixerEvent);
  }
  return rc;
}

void AudioMix::readBufferSettings() {
  using namespace audio_settings;
  if (!profile_ || !profile_->containsKeyName(kUseDefaults, kApplication) ||
      profile_->integerWithKey(kUseDefaults, kApplication) != 0)
    return;
  if (profile_->containsKeyName(kBufferSize, kApplication))
    playBufferSize_ = withinOrUnset(profile_->integerWithKey(kBufferSize, kApplication), kSmallestBufferSize,
                                    kLargestBufferSize);
  if (profile_->containsKeyName(kNumBuffers, kApplication))
    playBufferCount_ = withinOrUnset(baseTenNumber(profile_->elementWithKey(kNumBuffers, kApplication)),
                                     kLowestBufferCount, kHighestBufferCount);
}

void AudioMix::readDeviceNumbers() {
  using namespace audio_settings;
  if (!profile_ || !profile_->containsKeyName(kPlayDeviceId, kApplication) ||
      !profile_->containsKeyName(kRecordDeviceId, kApplication))
    return;
  playDeviceNumber_ = static_cast<std::int32_t>(profile_->integerWithKey(kPlayDeviceId, kApplication));
  recordDeviceNumber_ = static_cast<std::int32_t>(profile_->integerWithKey(kRecordDeviceId, kApplication));
}

std::int32_t AudioMix::enumerateDevices() {
  freeDeviceList();
  char reply[1024] = {};
  MCI_SYSINFO_PARMS info{};
  info.pszReturn = reply;
  info.ulRetSize = sizeof reply;
  info.usDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
  if (mciSendCommand(0, MCI_SYSINFO, MCI_WAIT | MCI_SYSINFO_QUANTITY, &info, 0) != MCIERR_SUCCESS) {
    deviceCount_ = 0;
    return 0;
  }
  const long count = baseTenNumber(reply);
  deviceCount_ = static_cast<std::int32_t>(count < 0 ? 0 : count > 0xFFFF ? 0xFFFF : count);

  deviceList_ = new DeviceListEntry();
  DeviceListEntry* entry = deviceList_;
  for (std::int32_t ordinal = 0; ordinal < deviceCount_; ordinal++) {
    if (ordinal > 0) {
      entry->next = new DeviceListEntry();
      entry->next->prev = entry;
      entry = entry->next;
    }
    reply[0] = '\0';
    info.ulNumber = static_cast<std::uint32_t>(ordinal);
    if (mciSendCommand(0, MCI_SYSINFO, MCI_WAIT | MCI_SYSINFO_INSTALLNAME, &info, 0) != MCIERR_SUCCESS) continue;
    copyText(entry->installName, reply);

    MCI_SYSINFO_LOGDEVICE driver{};
    copyText(driver.szInstallName, entry->installName);
    MCI_SYSINFO_PARMS item = info;
    item.ulItem = MCI_SYSINFO_QUERY_DRIVER;
    item.pSysInfoParm = &driver;
    mciSendCommand(0, MCI_SYSINFO, MCI_WAIT | MCI_SYSINFO_ITEM, &item, 0);
    copyText(entry->productInfo, driver.szProductInfo);
  }
  return deviceCount_;
}

void AudioMix::reset() {
  // The take of a running recording is never lost: the reset waits for the
  // recording's stop, which then runs it.
  if (recording_.load(std::memory_order_acquire)) {
    resetPending_ = true;
    return;
  }
  resetPending_ = false;
  // Playback ends as Stop ends it: the device is stopped and released and a
  // pause ends, before anything is torn down.
  if (!stopped_.load(std::memory_order_acquire) || paused_.load(std::memory_order_acquire))
    stopPlayback(StopNotice::silent, DeviceRelease::release);
  shutdown();
  deviceCount_ = 0;
  playPosition_ = 0;
  recordPosition_ = 0;
  recording_ = false;
  sourceSlots_ = nullptr;
  playBufferCount_ = -1;
  playBufferSize_ = -1;
  recordBufferCount_ = -1;
  recordBufferSize_ = -1;
  enableNotification();
  init(profile_);
  // Stopped, with nothing queued: the next Play asks for the device and
  // builds the playback threads anew.
  stopped_ = true;
  notifyObservers(devicesOpenedId);
}

void AudioMix::setActive(bool active) {
  active_ = active;
  DeviceInstance* play = playDevice();
  if (active && !stopped_.load(std::memory_order_acquire) && play) play->acquire();
}

std::int32_t AudioMix::shutdown() {
  if (playDevice() || recordDevice_.load(std::memory_order_acquire)) notifyObservers(devicesClosingId);
  disableNotification();
  stopPlayEngine();
  stopRecordEngine();
  deleteDevices();
  freeDeviceList();
  return 0;
}

void AudioMix::deleteDevices() {
  // The buffers and set-up records live in the devices.
  playBuffers_ = nullptr;
  playMixSetup_ = nullptr;
  recordBuffers_ = nullptr;
  recordMixSetup_ = nullptr;
  for (std::atomic<DeviceInstance*>* slot : {&playDevice_, &recordDevice_}) {
    DeviceInstance* device = slot->load(std::memory_order_acquire);
    if (!device) continue;
    device->close();
    slot->store(nullptr, std::memory_order_release);
    delete device;
  }
}

void AudioMix::freeDeviceList() {
  while (deviceList_) {
    DeviceListEntry* next = deviceList_->next;
    delete deviceList_;
    deviceList_ = next;
  }
}

void AudioMix::setNotifyWindow(IWindow* window) { notifyWindow_ = window ? window->handle() : 0; }

std::int32_t AudioMix::mixerEvent(std::uint32_t status, MCI_MIX_BUFFER* buffer, std::uint32_t flags) {
  AudioMix* engine = instance();
  if (!engine || !buffer) return 1;
  // A buffer whose time is shown is recorded: whether it belongs to the
  // recording is decided before its time is told, so that a stop between
  // the two cannot drop it.
  const bool filled = flags == MIX_READ_COMPLETE || flags == (MIX_READ_COMPLETE | MIX_STREAM_ERROR);
  const bool recordingRuns = engine->recording_.load(std::memory_order_acquire);
  const bool recorded = filled && recordingRuns;
  // While a recording runs, the time told is the recording's alone: the
  // playback along with it keeps a clock of its own, started a little later
  // and stopped by a pause, and the display would jump between the two.
  if (filled || !recordingRuns)
    engine->notifyObservers(timeId, IEventData(static_cast<unsigned long>(buffer->ulTime)));

  if (recorded) {
    const os::NoAllocationGuard realtime;  // the engine's own part; the observers above may post, which allocates
    // Buffers fill in the order they were queued, so the one at
    // recordPosition is the one that just filled. The semaphores outlive
    // every call that sees recording set: they are freed only after the
    // recording device has stopped, which waits for a running call.
    const std::int32_t count = engine->recordBufferCount_.load(std::memory_order_acquire);
    const std::int32_t position = engine->recordPosition_.load(std::memory_order_relaxed);
    if (position >= 0 && position < count) {
      engine->recordFilled_.fetch_add(1, std::memory_order_acq_rel);
      engine->recordSemaphores_[position].post();
    }
    engine->recordPosition_.store(position + 1 >= count ? 0 : position + 1, std::memory_order_relaxed);
  }

  // Playback buffers. Buffers finish in the order they were queued, so the
  // semaphore at playPosition is the one of the buffer that just played. A
  // buffer that played after an underrun has played all the same: when it
  // holds the end, playback ends as after any other.
  const bool played = flags == MIX_WRITE_COMPLETE ||
                      (flags == (MIX_WRITE_COMPLETE | MIX_STREAM_ERROR) && status == MIX_ERROR_UNDERRUN);
  if (played) {
    if (buffer->ulUserParm == 1 && !engine->recording_.load(std::memory_order_acquire))
      engine->stopPlayback(StopNotice::notify, DeviceRelease::release);
    else
      engine->postPlayedBuffer();
  }
  return 1;
}
