// The recording engine: a sound card input recorded through the target's
// filter into a new temporary file.

#include "engine/AudioFile.h"
#include "engine/AudioMix.h"
#include "engine/DeviceNumbers.h"
#include "engine/DriveSpace.h"
#include "platform/base/IException.h"
#include "platform/os/Files.h"
#include "resources/ResourceIds.h"

#include <cstring>
#include <string>

namespace {

constexpr double kLowSpaceBytes = 10.0 * 1024 * 1024;
constexpr std::size_t kRecordThreadStack = 32 * 1024;
constexpr std::uint32_t kInputLevel = 75;

void putLe16(unsigned char* at, std::uint32_t value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void putLe32(unsigned char* at, std::uint32_t value) {
  putLe16(at, value & 0xFFFF);
  putLe16(at + 2, value >> 16);
}

// The 16-byte PCM format record of a WAV "fmt " chunk.
void pcmFormatRecord(const RecordingFormat& format, unsigned char (&record)[16]) {
  const auto channels = static_cast<std::uint32_t>(format.channels());
  const auto rate = static_cast<std::uint32_t>(format.sampleRate());
  const auto bits = static_cast<std::uint32_t>(format.bitsPerSample());
  const std::uint32_t blockAlign = channels * (bits / 8);
  putLe16(record, 1);
  putLe16(record + 2, channels);
  putLe32(record + 4, rate);
  putLe32(record + 8, rate * blockAlign);
  putLe16(record + 12, blockAlign);
  putLe16(record + 14, bits);
}

// Without being told, a filter cannot know what the raw bytes it is given
// mean; a filter without writeNativeData is simply not told. False when the
// filter could not write it (a full disk): its file would hold no format.
bool tellFormat(AudioFile& target, const RecordingFormat& format) {
  if (!target.hasNativeDataWriter()) return true;
  unsigned char record[16];
  pcmFormatRecord(format, record);
  NATIVEDATA chunk{};
  chunk.hData = record;
  chunk.dwSize = sizeof record;
  std::memcpy(chunk.szListType, "WAVE", 5);
  std::memcpy(chunk.szType, "fmt ", 5);
  return target.writeNativeData(chunk) == 0;
}

}  // namespace

std::int32_t AudioMix::startRecording(const RecordingFormat& format, AudioFile* target) {
  // A recording still running ends before anything touches the new target,
  // so that its thread never writes into a file that is being created; its
  // own file (or one left by a start whose set-up failed) is finished.
  if (openRecordFile_) {
    stopRecordEngine();
    finishRecordFile();
  }

  // Nothing fills until recording is set again; a start that fails leaves
  // nothing for its file's finish to write.
  recordFilled_ = 0;
  recordWritten_ = 0;
  recordWriteFailure_ = RecordWriteFailure::none;
  recordTarget_.store(target, std::memory_order_release);
  if (!target || target->createForWrite() == -1) return -1;
  if (!tellFormat(*target, format)) {
    // Nothing could be recorded into it, and a file without its format is
    // one the program itself cannot open: it goes.
    const std::string name = target->fileName();
    target->close();
    os::deleteFile(name);
    return -1;
  }
  openRecordFile_ = target;

  stopRecordEngine();

  DeviceInstance* device = recordDevice_.load(std::memory_order_acquire);
  if (!device) return -1;
  device->close();
  device->open(wantedDeviceNumber(recordDeviceNumber_), highestDeviceNumber(deviceCount_), recordBufferCount_,
               recordBufferSize_, &AudioMix::mixerEvent);
  device->acquire();

  if (device->setup(static_cast<std::uint32_t>(format.bitsPerSample()), static_cast<std::uint32_t>(format.sampleRate()),
                    static_cast<std::uint32_t>(format.channels())) != 0)
    return -1;

  recordBufferSize_ = device->bufferSize();
  recordBufferCount_ = device->bufferCount();
  createRecordEngine();
  recordBuffers_.store(device->buffers(), std::memory_order_release);
  recordMixSetup_.store(device->mixSetup(), std::memory_order_release);

  MCI_CONNECTOR_PARMS connector{};
  connector.ulConnectorType = static_cast<std::uint32_t>(format.connectorType());
  connector.ulConnectorIndex = 0;
  mciSendCommand(device->deviceId(), MCI_CONNECTOR, MCI_WAIT | MCI_ENABLE_CONNECTOR | MCI_CONNECTOR_TYPE, &connector,
                 0);
  MCI_SET_PARMS item{};
  item.ulItem = MCI_RECORDING_ITEM;
  mciSendCommand(device->deviceId(), MCI_SET, MCI_WAIT | MCI_SET_ITEM | MCI_SET_ON, &item, 0);
  MCI_SET_PARMS level{};
  level.ulAudio = MCI_SET_AUDIO_ALL;
  level.ulLevel = kInputLevel;
  mciSendCommand(device->deviceId(), MCI_SET, MCI_WAIT | MCI_SET_AUDIO | MCI_AMP_SET_GAIN, &level, 0);

  recordPosition_ = 0;
  recording_ = true;
  MCI_MIXSETUP_PARMS* mix = device->mixSetup();
  mix->pmixRead(mix->ulMixHandle, device->buffers(), static_cast<std::uint32_t>(recordBufferCount_.load()));
  return 0;
}

std::int32_t AudioMix::createRecordEngine() {
  const std::int32_t count = recordBufferCount_.load(std::memory_order_acquire);
  if (count <= 0) return 0;
  recordSemaphores_ = std::make_unique<os::EventSemaphore[]>(static_cast<std::size_t>(count));
  recordMuxWait_ = std::make_unique<os::MuxWaitSemaphore>();
  for (std::int32_t k = 0; k < count; k++) recordMuxWait_->add(&recordSemaphores_[k], static_cast<std::uint32_t>(k));
  recordThreadRunning_ = true;
  try {
    recordThread_.start([this] { recordThread(); }, kRecordThreadStack);
  } catch (const IException&) {
    // No thread: the buffers fill once and nothing is written.
  }
  return 0;
}

void AudioMix::recordThread() {
  recordThreadId_ = IThread::currentId();
  while (recordThreadRunning_.load(std::memory_order_acquire)) {
    std::uint32_t k = 0;
    if (recordMuxWait_->waitAny(&k) != 0) break;
    // Reset before the buffer is queued again: a buffer that fills at once
    // posts its semaphore anew, and that post must not be lost.
    recordSemaphores_[k].reset();
    if (!recording_.load(std::memory_order_acquire)) continue;

    MCI_MIX_BUFFER* buffer = &recordBuffers_.load(std::memory_order_acquire)[k];
    AudioFile* target = recordTarget();
    // After a failed write the take ends there: the workspace stops it, and
    // until then the card goes on filling buffers that nothing writes.
    const bool written = target && writeRecordBuffer(*target, *buffer);
    if (written) recordWritten_.fetch_add(1, std::memory_order_acq_rel);
    MCI_MIXSETUP_PARMS* mix = recordMixSetup_.load(std::memory_order_acquire);
    mix->pmixRead(mix->ulMixHandle, buffer, 1);

    const HWND window = notifyWindow_.load(std::memory_order_acquire);
    if (written && window && driveFreeBytes(target->fileName()) < kLowSpaceBytes)
      WinPostCommand(window, ids::command::kDriveSpaceLow);
  }
}

std::int32_t AudioMix::stopRecording() {
  recording_ = false;
  if (DeviceInstance* device = recordDevice_.load(std::memory_order_acquire)) device->stop(true);
  stopPlayback(StopNotice::silent, DeviceRelease::release);
  stopRecordEngine();
  finishRecordFile();
  if (resetPending_) reset();
  return 0;
}

std::int32_t AudioMix::stopRecordEngine() {
  recordThreadRunning_ = false;
  recording_ = false;
  if (!recordSemaphores_) return 0;
  recordSemaphores_[0].post();
  recordThread_.waitForThread();
  recordThreadId_ = 0;
  // The event routine may still be posting a semaphore; the stop waits for
  // it, and after it no call comes for a buffer queued before.
  if (DeviceInstance* device = recordDevice_.load(std::memory_order_acquire)) device->stop(false);
  recordMuxWait_->clear();
  recordMuxWait_.reset();
  recordSemaphores_.reset();
  return 0;
}

// Closing finishes the file; opening it again under the same name and module
// leaves the open-file table with a readable file in the recording's format.
// Callers have ended the record thread and stopped the device, so no
// buffer fills or is written meanwhile.
void AudioMix::finishRecordFile() {
  AudioFile* file = openRecordFile_;
  openRecordFile_ = nullptr;
  if (!file) return;
  writeFilledRecordBuffers(*file);
  const std::string name = file->fileName();
  file->close();
  file->open(name);
}

// Buffers that filled before the stop but that the record thread had not
// written when it ended (it writes only while recording): in ring order
// after the last one it wrote, as they filled.
void AudioMix::writeFilledRecordBuffers(AudioFile& file) {
  const std::int32_t count = recordBufferCount_.load(std::memory_order_acquire);
  MCI_MIX_BUFFER* buffers = recordBuffers_.load(std::memory_order_acquire);
  if (count <= 0 || !buffers || recordTarget() != &file) return;
  const std::uint32_t filled = recordFilled_.load(std::memory_order_acquire);
  for (std::uint32_t k = recordWritten_.load(std::memory_order_acquire); k < filled; ++k)
    if (!writeRecordBuffer(file, buffers[k % static_cast<std::uint32_t>(count)])) break;
  recordWritten_.store(filled, std::memory_order_release);
}

// One whole buffer into the take. A write that fails, also one that wrote
// only part of the buffer, ends the take's writing: the filter keeps what
// went in, and a later buffer after a hole would no longer follow on. The
// notify window hears it once, with the reason.
bool AudioMix::writeRecordBuffer(AudioFile& file, const MCI_MIX_BUFFER& buffer) {
  if (recordWriteFailure_.load(std::memory_order_acquire) != RecordWriteFailure::none) return false;
  if (file.write(static_cast<const char*>(buffer.pBuffer), recordBufferSize_.load()) == 0) return true;
  const double free = driveFreeBytes(file.fileName());
  const RecordWriteFailure failure =
      free >= 0 && free < kLowSpaceBytes ? RecordWriteFailure::diskFull : RecordWriteFailure::writeError;
  recordWriteFailure_.store(failure, std::memory_order_release);
  if (const HWND window = notifyWindow_.load(std::memory_order_acquire))
    WinPostCommand(window, ids::command::kRecordingWriteFailed, static_cast<std::uintptr_t>(failure));
  return false;
}
