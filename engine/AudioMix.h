#pragma once

#include "engine/ControlInterface.h"
#include "engine/DeviceInstance.h"
#include "engine/DeviceListEntry.h"
#include "engine/RecordingFormat.h"
#include "platform/audio/Mci.h"
#include "platform/os/Semaphore.h"
#include "platform/base/INotifier.h"
#include "platform/base/IThread.h"
#include "platform/base/WindowHandle.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AudioFile;
class AudioSource;
class IProfile;
class IWindow;
class RecordingCapabilities;

// Why a recording's file could not be written: the file system was full (it
// has less than the low-space mark left), or some other error.
enum class RecordWriteFailure : std::uintptr_t { none = 0, diskFull = 1, writeError = 2 };

// What AudioMix::stopPlayback does beside stopping the playback device:
// whether the notify window is told that playback ended, and whether the
// device is let go (the next start asks for it again).
enum class StopNotice { silent = 0, notify = 1 };
enum class DeviceRelease { keep = 0, release = 1 };

// The audio engine: one per process. It owns the playback and the recording
// device, the list of waveform-audio devices, and the state words through
// which the window thread, the engine's threads and the audio system's event
// routine cooperate. timeId is raised with each finished buffer's time, on
// the audio system's thread; while a recording runs, only with the recorded
// buffers' times.
//
// Threads: construction, init, reset, setActive, shutdown and the accessors
// run on the window thread. Every word that another thread reads or writes
// meanwhile is an atomic. The semaphores and the accumulator are made before
// the first buffer is queued and freed only after the device has stopped and
// the threads have ended, so they need no lock of their own; the playback
// sources are touched only inside the process-wide critical section.
class AudioMix : public ControlInterface, public IStandardNotifier {
 public:
  static const INotificationId timeId;
  // Raised on the window thread just before shutdown (also a reset's)
  // deletes the device instances, and after a reset has made new ones, so
  // that whoever observes an instance can let go of it and take the new one.
  static const INotificationId devicesClosingId;
  static const INotificationId devicesOpenedId;

  // Registers itself as the process's engine; opens no device.
  AudioMix();
  // Ends what shutdown would end when the owner has not called it.
  ~AudioMix() override;

  // The engine built last; none before the first and after its deletion.
  static AudioMix* instance();

  // Reads the buffer settings and device numbers from the profile (kept, not
  // owned), lists the devices and opens both, each released again at once.
  // 0, -100 when there is no waveform-audio device, or the open's MCI error.
  std::int32_t init(IProfile* profile);
  // Builds the device list; the number of devices.
  std::int32_t enumerateDevices();
  // The first entry, owned by the engine until shutdown.
  DeviceListEntry* deviceList() const { return deviceList_; }
  // The number of devices in the list: with none, the list still has its
  // (empty) first entry, which names no device.
  std::int32_t deviceCount() const { return deviceCount_; }
  // Shut-down and initialisation again from the kept profile. Playback ends
  // first as with Stop; afterwards the engine is stopped and plays again at
  // the next start. While recording, the reset waits: stopRecording runs it
  // once the take is finished.
  void reset() override;
  // The main frame was activated (or not): while playing, the playback
  // device is asked for again.
  void setActive(bool active);
  // Ends the playback and recording engines, closes and deletes both
  // devices and frees the device list. 0.
  std::int32_t shutdown();

  // The window that receives the posted commands (playback ended, drive
  // space low); kept as its handle, so that posting from another thread is
  // safe even after the window has gone.
  void setNotifyWindow(IWindow* window);
  HWND notifyWindow() const { return notifyWindow_.load(std::memory_order_acquire); }
  DeviceInstance* playDevice() const { return playDevice_.load(std::memory_order_acquire); }
  AudioFile* recordTarget() const { return recordTarget_.load(std::memory_order_acquire); }
  // None: the engine has no recording capabilities to offer, so every rate is allowed.
  const RecordingCapabilities* recordCapabilities() const { return nullptr; }

  bool isPaused() const { return paused_.load(std::memory_order_acquire); }
  bool isRecording() const { return recording_.load(std::memory_order_acquire); }
  // How the latest take's writing failed; it then ends at the failed write
  // (kept as far as it went) and the notify window gets command 5002 with
  // this value. Set on the record thread (or by the stop's own writes),
  // cleared by the next start.
  RecordWriteFailure recordWriteFailure() const { return recordWriteFailure_.load(std::memory_order_acquire); }
  bool isPlaying() const { return !stopped_.load(std::memory_order_acquire); }

  // Window thread, after the view mode has started its sources: asks for
  // the playback device, builds the playback threads at the first start
  // after init or reset, premixes and queues every buffer. 0; or, when the
  // device has no buffers even after a new set-up, that set-up's error:
  // nothing is queued and the engine stays stopped.
  std::int32_t startPlayback();
  // Stops the playback device (releasing it when asked); with notify, posts
  // the playback-ended command to the notify window. Window thread, or the event routine
  // at the end of all tracks. 0.
  std::int32_t stopPlayback(StopNotice notice, DeviceRelease release);
  // Pauses or resumes the playback device; while paused the mixer queues
  // silence. Window thread. 0.
  std::int32_t togglePause();

  // Mixes every active source into one playback buffer and marks the
  // buffer that holds the end of all of them: 1 when paused or when an
  // active source was found, else 0. The mixer thread and startPlayback,
  // inside the process-wide lock.
  std::int32_t mixBuffer(MCI_MIX_BUFFER* buffer);
  // Adds one buffer's worth of a source to the accumulator: 1 while it
  // plays on, 0 when it ended. Inside the process-wide lock.
  std::int32_t mixSource(AudioSource* source);

  // The event routine given to both devices: runs on the audio system's
  // thread once per finished buffer. 1.
  static std::int32_t mixerEvent(std::uint32_t status, MCI_MIX_BUFFER* buffer, std::uint32_t flags);

  // Creates the target through its filter module (set by the caller) as the
  // next temporary file, tells the filter the format, reopens the recording
  // device in that format from the chosen input and starts the record
  // thread. A recording still running ends first and its file is kept.
  // 0, or -1 when there is no target, the file cannot be created or the
  // device refuses the format. The target stays the caller's. Window thread;
  // the record thread then writes the file outside the critical section.
  std::int32_t startRecording(const RecordingFormat& format, AudioFile* target);
  // Ends the recording and any playback along with it (no playback-ended command);
  // the target is then closed and opened again for reading under its name,
  // so that it holds the finished file. Window thread. 0.
  std::int32_t stopRecording();
  // The recording buffers' semaphores, the wait over them and the record
  // thread (32 KB stack), for recordBufferCount buffers. Window thread. 0.
  std::int32_t createRecordEngine();

  // End the threads of the playback and the recording engine; nothing when
  // none was created. 0.
  std::int32_t stopPlayEngine();
  std::int32_t stopRecordEngine();

 private:
  void recordThread();
  void finishRecordFile();
  void writeFilledRecordBuffers(AudioFile& file);
  bool writeRecordBuffer(AudioFile& file, const MCI_MIX_BUFFER& buffer);
  void readBufferSettings();
  void readDeviceNumbers();
  std::uint32_t openOrDefault(DeviceInstance& device, std::int32_t& number, std::int32_t bufferCount,
                              std::int32_t bufferSize);
  void freeDeviceList();
  void deleteDevices();

  std::int32_t createPlayEngine();
  void mixerThread();
  void refillThread();
  // The event routine's share for a played buffer: wakes the mixer for the
  // buffer at playPosition and moves the position on.
  void postPlayedBuffer();

  // Who writes and who reads each word. "Window thread" is the thread that
  // calls the public operations; the event routine runs on the audio
  // system's thread. Words written on one thread and read on another are
  // atomics; the sources themselves are guarded by the process-wide lock.

  // Devices and settings. Written on the window thread (init, reset,
  // setNotifyWindow, setActive, shutdown); read there, and notifyWindow_ also
  // by the mixer's end of playback in the event routine and by the record
  // thread, which post to it.
  std::atomic<HWND> notifyWindow_{0};
  std::int32_t deviceCount_ = 0;  // also the highest number the device opens try
  IProfile* profile_ = nullptr;
  std::atomic<bool> active_{false};
  std::atomic<DeviceInstance*> playDevice_{nullptr};    // owned; its partner is the recording device
  std::atomic<DeviceInstance*> recordDevice_{nullptr};  // owned
  DeviceListEntry* deviceList_ = nullptr;               // owned
  std::int32_t playDeviceNumber_ = 0;  // 0: the default device, also after a stored one failed
  std::int32_t recordDeviceNumber_ = 0;
  bool resetPending_ = false;  // a reset asked for while recording; window thread only

  // Playback: the window thread sets it up, starts and stops it; the mixer
  // thread mixes and queues buffers; the read-ahead thread fills the sources;
  // the event routine hands each played buffer back.
  // stopped_: written by the window thread (start, stop), by the mixer inside
  // the process-wide lock when all tracks have ended, and by the event
  // routine's stop at the end mark; read by all three. paused_: written by
  // the window thread (and cleared by a stop), read by the mixer.
  std::atomic<bool> stopped_{true};  // no playback queued
  std::atomic<bool> paused_{false};
  // Written on the window thread at the first start after init or reset
  // (-1: not yet taken from the device); read by the mixer and the event
  // routine.
  std::atomic<std::int32_t> playBufferCount_{-1};
  std::atomic<std::int32_t> playBufferSize_{-1};
  std::atomic<std::int32_t> framesPerBuffer_{0};  // stereo frames per playback buffer
  // Ring position of the next buffer to finish: the event routine moves it
  // on; the window thread sets it to 0 at a stop and a reset.
  std::atomic<std::int32_t> playPosition_{0};
  // Written on the window thread before the threads start and when they are
  // ended; read by the mixer and the read-ahead thread, which run while set.
  std::atomic<bool> mixerThreadRunning_{true};
  std::atomic<bool> refillThreadRunning_{true};  // cleared and woken: the read-ahead thread ends by itself
  // Each thread writes its own id when it starts; the window thread sets it
  // to 0 after the thread has ended. 0: no thread.
  std::atomic<unsigned long> mixerThreadId_{0};
  std::atomic<unsigned long> refillThreadId_{0};
  // The device's buffer array and set-up record (not owned) and the open-file
  // table's 32 source slots: stored on the window thread at a start (the
  // slots when the engine is built), read by the mixer and the read-ahead
  // thread.
  std::atomic<MCI_MIX_BUFFER*> playBuffers_{nullptr};
  std::atomic<MCI_MIXSETUP_PARMS*> playMixSetup_{nullptr};
  std::atomic<AudioSource* const*> sourceSlots_{nullptr};
  // Made on the window thread before the first buffer is queued and freed
  // there after the device has stopped and the threads have ended. The
  // mixer alone uses the accumulator (inside the process-wide lock); the
  // event routine posts a buffer's semaphore, the mixer waits for any of
  // them and posts refillEvent_, on which the read-ahead thread waits.
  // One 32-bit sum per 16-bit sample of a playback buffer, interleaved.
  std::unique_ptr<std::int32_t[]> mixAccumulator_;
  // One event semaphore per buffer (index = buffer index) and a wait for any
  // of them whose entries carry their index.
  std::unique_ptr<os::EventSemaphore[]> playSemaphores_;
  std::unique_ptr<os::MuxWaitSemaphore> playMuxWait_;
  std::unique_ptr<os::EventSemaphore> refillEvent_;  // wakes the read-ahead thread

  // Recording: the window thread starts and stops it; the event routine
  // hands each filled buffer to the record thread, which writes it to the
  // target and queues it again.
  // recording_: written by the window thread (start, stop, reset); read by
  // the event routine (also to tell a recording's playback from plain
  // playback) and by the record thread.
  std::atomic<bool> recording_{false};
  // Written on the window thread at each start from the device's set-up
  // (-1: not yet taken); read by the event routine and the record thread.
  std::atomic<std::int32_t> recordBufferCount_{-1};
  std::atomic<std::int32_t> recordBufferSize_{-1};
  // Ring position of the next buffer to fill: the event routine moves it on;
  // the window thread sets it to 0 before a start and at a reset.
  std::atomic<std::int32_t> recordPosition_{0};
  // Buffers handed to the record thread since the start (the event routine)
  // and buffers it wrote (the record thread); zeroed on the window thread
  // at a start. What a stop finds filled and not written, it writes itself.
  std::atomic<std::uint32_t> recordFilled_{0};
  std::atomic<std::uint32_t> recordWritten_{0};
  // Written where a write fails (the record thread, or the stop's writes on
  // the window thread) and zeroed at a start; once set, nothing more is
  // written to the take.
  std::atomic<RecordWriteFailure> recordWriteFailure_{RecordWriteFailure::none};
  // Written on the window thread; read by the record thread, which runs while set.
  std::atomic<bool> recordThreadRunning_{true};
  // Written by the record thread when it starts; set to 0 on the window
  // thread after it has ended. 0: no thread.
  std::atomic<unsigned long> recordThreadId_{0};
  // The device's buffer array and set-up record (not owned) and the target:
  // stored on the window thread at a start, read by the record thread.
  std::atomic<MCI_MIX_BUFFER*> recordBuffers_{nullptr};
  std::atomic<MCI_MIXSETUP_PARMS*> recordMixSetup_{nullptr};
  std::atomic<AudioFile*> recordTarget_{nullptr};
  // The target created for writing and not yet closed and reopened for
  // reading; window thread only.
  AudioFile* openRecordFile_ = nullptr;
  // Made and freed on the window thread like the playback semaphores: the
  // event routine posts, the record thread waits.
  std::unique_ptr<os::EventSemaphore[]> recordSemaphores_;
  std::unique_ptr<os::MuxWaitSemaphore> recordMuxWait_;

  // The engine's threads, started and ended on the window thread. Last, so
  // that they are gone before anything they use.
  IThread mixerThread_;
  IThread refillThread_;
  IThread recordThread_;
};
