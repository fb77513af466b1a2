#pragma once

#include "platform/audio/Mci.h"
#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"

#include <atomic>
#include <cstdint>
#include <memory>

// One opened, shareable amplifier-mixer device with its mixer set-up and
// buffers. It is also an invisible window: the audio system posts the
// device-sharing message there, and the instance turns it into
// acquiredDeviceId (the device came back) or passedDeviceId (another program
// took it), with event data 0.
//
// Threads: made, used and destroyed on the window thread, where the sharing
// message arrives too; only stop (with or without release) may also come
// from the audio system's event thread. The engine owns its two instances
// and closes each before deleting it.
class DeviceInstance : public IObjectWindow, public IHandler {
 public:
  static const INotificationId acquiredDeviceId;
  static const INotificationId passedDeviceId;

  // isRecord: 0 playback, 1 recording.
  explicit DeviceInstance(std::uint8_t isRecord);
  ~DeviceInstance() override;  // does not close the device

  // Opens device `wanted` (0 the default device). When the default device
  // fails, the numbers 1 .. highest are tried in turn and the first that
  // opens is used; a nonzero number that fails is not replaced. Count and
  // size -1 take the mixer's recommendation at set-up. 0 or the (first) error.
  std::uint32_t open(std::uint16_t wanted, std::uint16_t highest, std::int32_t bufferCount, std::int32_t bufferSize,
                     PMIXEREVENT eventProc);
  // Sets the mixer up for playback or recording in this format and allocates
  // zeroed buffers. 0 or the error (a set-up error cut to its low 16 bits).
  std::uint32_t setup(std::uint32_t bitsPerSample, std::uint32_t samplesPerSec, std::uint32_t channels);
  // Asks for the device when this program does not hold it; the answer
  // comes later as the sharing message.
  void acquire();
  // Lets the device go; the next acquire asks for it again.
  std::uint32_t release();
  // Set: pause the stream; clear: resume it.
  std::uint32_t pause(bool on);
  // Stops the stream; no event routine call comes for a buffer queued
  // before. Also from the event routine itself.
  void stop(bool release);
  // Ends the set-up, frees the buffers and closes the device. Raises no
  // notification afterwards. 0.
  std::uint32_t close();

  bool dispatchHandlerEvent(IEvent& event) override;

  // The mixer set-up record: mixer handle, pmixWrite, pmixRead, format.
  MCI_MIXSETUP_PARMS* mixSetup() { return &mixSetup_; }
  // bufferCount descriptors; none until a set-up has allocated them.
  MCI_MIX_BUFFER* buffers() const { return buffers_.get(); }
  std::uint32_t samplesPerSec() const { return mixSetup_.ulSamplesPerSec; }
  std::int32_t bufferCount() const { return bufferCount_; }
  std::int32_t bufferSize() const { return bufferSize_; }
  std::uint16_t deviceId() const { return deviceId_.load(std::memory_order_acquire); }
  std::uint8_t isRecord() const { return isRecord_; }
  const MCI_BUFFER_PARMS& bufferParms() const { return bufferParms_; }
  bool isReady() const { return ready_.load(std::memory_order_acquire) != 0; }
  const void* reserved() const { return reserved_.get(); }

  // The playback instance points to the recording instance; not owned.
  DeviceInstance* partner() const { return partner_; }
  void setPartner(DeviceInstance* partner) { partner_ = partner; }

 private:
  DeviceInstance* partner_ = nullptr;
  const std::uint8_t isRecord_;
  MCI_BUFFER_PARMS bufferParms_{};
  std::unique_ptr<MCI_MIX_BUFFER[]> buffers_;
  MCI_MIXSETUP_PARMS mixSetup_{};
  // Always names this window: written once here, so the event thread's stop
  // reads it while the window thread sends other messages.
  MCI_GENERIC_PARMS genericParms_{};
  std::atomic<std::uint16_t> deviceId_{0};
  std::uint32_t lastError_ = 0;
  std::int32_t bufferCount_ = -1;
  std::int32_t bufferSize_ = -1;
  PMIXEREVENT eventProc_ = nullptr;
  std::atomic<std::uint32_t> notOwned_{1};  // 1 while this program does not hold the device
  std::atomic<std::uint32_t> ready_{0};     // 1 after a set-up whose buffers were allocated
  std::atomic<bool> released_{false};       // released since the last acquire was sent
  std::unique_ptr<std::uint8_t[]> reserved_;
};
