/*
 * Drives one amplifier-mixer device with MCI commands and follows who holds it through the sharing
 * message. open comes first, since it stores the device number, buffer wishes and event routine
 * that setup works from; setup fills the mixer and buffer records that close later hands back.
 * acquire only sends a request: notOwned_ drops to 0 when the gain message reaches
 * dispatchHandlerEvent, while release marks the device as not held at once.
 */
#include "engine/DeviceInstance.h"

#include <cstring>
#include <new>

const INotificationId DeviceInstance::acquiredDeviceId = "DeviceInstance::acquiredDeviceId";
const INotificationId DeviceInstance::passedDeviceId = "DeviceInstance::passedDeviceId";

// The window base is constructed before the members, so handle() can already be asked in the
// initialiser.
DeviceInstance::DeviceInstance(std::uint8_t isRecord) : isRecord_(isRecord), genericParms_{handle()} {
  enableNotification();
  handleEventsFor(this);
}

DeviceInstance::~DeviceInstance() {
  disableNotification();
  stopHandlingEventsFor(this);
}

std::uint32_t DeviceInstance::open(std::uint16_t wanted, std::uint16_t highest, std::int32_t bufferCount,
                                   std::int32_t bufferSize, PMIXEREVENT eventProc) {
  MCI_AMP_OPEN_PARMS parms{};
  parms.hwndCallback = handle();
  parms.usDeviceID = wanted;
  parms.usDeviceType = MCI_DEVTYPE_AUDIO_AMPMIX;
  const std::uint32_t flags = MCI_WAIT | MCI_OPEN_TYPE_ID | MCI_OPEN_SHAREABLE;
  const std::uint32_t firstError = mciSendCommand(0, MCI_OPEN, flags, &parms, 0);
  lastError_ = firstError;
  if (firstError != MCIERR_SUCCESS) {
    if (wanted != 0) return firstError;
    std::uint32_t rc = firstError;
    // With wanted 0 and highest 2, the numbers tried are 0, 1, 2; with highest 0 the loop does not
    // run and the first error stands. The counter is wider than 16 bits so that it can pass a
    // highest of 65535 and end the loop.
    for (std::uint32_t number = 1; number <= highest && rc != MCIERR_SUCCESS; number++) {
      parms.usDeviceID = static_cast<std::uint16_t>(number);
      rc = mciSendCommand(0, MCI_OPEN, flags, &parms, 0);
    }
    if (rc != MCIERR_SUCCESS) return firstError;
    lastError_ = rc;
  }
  // MCI_OPEN writes the opened device's id into the record, so the id is taken from there, not
  // from `wanted`.
  deviceId_.store(parms.usDeviceID, std::memory_order_release);
  bufferCount_ = bufferCount;
  bufferSize_ = bufferSize;
  eventProc_ = eventProc;
  return MCIERR_SUCCESS;
}

std::uint32_t DeviceInstance::setup(std::uint32_t bitsPerSample, std::uint32_t samplesPerSec, std::uint32_t channels) {
  mixSetup_ = MCI_MIXSETUP_PARMS{};
  mixSetup_.ulBitsPerSample = bitsPerSample;
  mixSetup_.ulFormatTag = MCI_WAVE_FORMAT_PCM;
  mixSetup_.ulSamplesPerSec = samplesPerSec;
  mixSetup_.ulChannels = channels;
  mixSetup_.ulFormatMode = isRecord_ ? MCI_RECORD : MCI_PLAY;
  mixSetup_.ulDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
  mixSetup_.pmixEvent = eventProc_;
  std::uint32_t rc = mciSendCommand(deviceId(), MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT, &mixSetup_, 0);
  if (rc != MCIERR_SUCCESS) {
    lastError_ = rc & 0xFFFF;
    return lastError_;
  }

  // Both values must be given: if either is -1, both are replaced by what MCI_MIXSETUP_INIT wrote
  // into the record. They are then kept, so a later setup asks for the same sizes.
  if (bufferSize_ != -1 && bufferCount_ != -1) {
    mixSetup_.ulBufferSize = static_cast<std::uint32_t>(bufferSize_);
    mixSetup_.ulNumBuffers = static_cast<std::uint32_t>(bufferCount_);
  } else {
    bufferSize_ = static_cast<std::int32_t>(mixSetup_.ulBufferSize);
    bufferCount_ = static_cast<std::int32_t>(mixSetup_.ulNumBuffers);
  }

  buffers_.reset(bufferCount_ > 0 ? new (std::nothrow) MCI_MIX_BUFFER[bufferCount_]() : nullptr);
  bufferParms_ = MCI_BUFFER_PARMS{};
  bufferParms_.ulStructLength = 32;
  bufferParms_.ulNumBuffers = static_cast<std::uint32_t>(bufferCount_);
  bufferParms_.ulBufferSize = static_cast<std::uint32_t>(bufferSize_);
  bufferParms_.pBufList = buffers_.get();
  if (bufferCount_ > 0 && !buffers_)
    rc = MCIERR_OUT_OF_MEMORY;  // a count no memory holds fails like one the device refuses
  else
    rc = mciSendCommand(deviceId(), MCI_BUFFER, MCI_WAIT | MCI_ALLOCATE_MEMORY, &bufferParms_, 0);
  lastError_ = rc;
  if (rc != MCIERR_SUCCESS) {
    // No descriptors without memory: whoever looks at the buffers sees none,
    // and a later gained message sets the device up again.
    buffers_.reset();
    bufferParms_.pBufList = nullptr;
    return rc;
  }

  // MCI_BUFFER has filled in the pBuffer pointers by now. Zeroing comes before ready_ is set, so
  // whoever sees isReady() true finds cleared buffers.
  for (std::int32_t i = 0; i < bufferCount_; i++) std::memset(buffers_[i].pBuffer, 0, static_cast<std::size_t>(bufferSize_));
  ready_.store(1, std::memory_order_release);
  return MCIERR_SUCCESS;
}

void DeviceInstance::acquire() {
  if (notOwned_.load(std::memory_order_acquire) != 1) return;
  // Cleared before the command is sent, so that the gain answering it is not taken for one older
  // than a release.
  released_.store(false, std::memory_order_release);
  lastError_ = mciSendCommand(deviceId(), MCI_ACQUIREDEVICE, MCI_NOTIFY | MCI_ACQUIRE_QUEUE, &genericParms_, 0);
}

// The audio system forgets a released holder: it reports no loss to it and
// holds the device for it again only on a new acquire, so the next acquire
// must be sent.
std::uint32_t DeviceInstance::release() {
  released_.store(true, std::memory_order_release);
  notOwned_.store(1, std::memory_order_release);
  return mciSendCommand(deviceId(), MCI_RELEASEDEVICE, MCI_NOTIFY | MCI_RETURN_RESOURCE, &genericParms_, 0);
}

std::uint32_t DeviceInstance::pause(bool on) {
  return mciSendCommand(deviceId(), on ? MCI_PAUSE : MCI_RESUME, MCI_WAIT, &genericParms_, 0);
}

void DeviceInstance::stop(bool releaseDevice) {
  // The stop is waited for, so a release goes out only after it has been carried out.
  mciSendCommand(deviceId(), MCI_STOP, MCI_WAIT, &genericParms_, 0);
  if (releaseDevice) release();
}

std::uint32_t DeviceInstance::close() {
  disableNotification();
  // Without a completed setup there is nothing to undo but the open. Otherwise the steps run
  // backwards: stop, free the buffers, end the mixer set-up, then close.
  if (ready_.load(std::memory_order_acquire)) {
    mciSendCommand(deviceId(), MCI_STOP, MCI_WAIT, &genericParms_, 0);
    mciSendCommand(deviceId(), MCI_BUFFER, MCI_WAIT | MCI_DEALLOCATE_MEMORY, &bufferParms_, 0);
    mciSendCommand(deviceId(), MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_DEINIT, &mixSetup_, 0);
  }
  mciSendCommand(deviceId(), MCI_CLOSE, MCI_WAIT, &genericParms_, 0);
  // Freed only after MCI_DEALLOCATE_MEMORY, which reads these descriptors through bufferParms_.
  buffers_.reset();
  bufferParms_.pBufList = nullptr;
  reserved_.reset();
  notOwned_.store(1, std::memory_order_release);
  ready_.store(0, std::memory_order_release);
  bufferSize_ = -1;
  bufferCount_ = -1;
  return 0;
}

bool DeviceInstance::dispatchHandlerEvent(IEvent& event) {
  if (event.eventId() != MM_MCIPASSDEVICE) return true;
  if (event.parameter2().number1() == MCI_GAINING_USE) {
    // A gain posted before a release that came after it leaves the device
    // released: only the next acquire holds it again.
    if (!released_.load(std::memory_order_acquire)) notOwned_.store(0, std::memory_order_release);
    // Playback gained without buffers, as on the first gain or after a failed allocation, is set
    // up before the observers hear of it. They are notified even if the setup fails, so they must
    // check isReady().
    if (!isRecord_ && !buffers_) setup(16, 44100, 2);
    notifyObservers(acquiredDeviceId);
  } else {
    notOwned_.store(1, std::memory_order_release);
    notifyObservers(passedDeviceId);
  }
  return true;
}
