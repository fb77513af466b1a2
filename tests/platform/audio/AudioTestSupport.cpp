/*
 * Implements the recording side of the audio tests and their short forms of the MCI calls.
 * Messages the audio layer posts go through recordPost into the mailbox, and mixer callbacks go
 * through recordEvent into the event log. Both stores are guarded by a mutex and let a test wait
 * until a given number of entries has arrived. useVirtualCard empties both before a test, and
 * openStream chains opening, mixer set-up and buffer allocation.
 */
#include "AudioTestSupport.h"
#include "EventLog.h"

#include <cstdio>
#include <unistd.h>

namespace audiotest {
namespace {

bool recordPost(HWND hwnd, unsigned long msg, std::uintptr_t mp1, std::uintptr_t mp2) {
  mailbox().add({hwnd, msg, mp1, mp2});
  return true;
}

// For the whole program, before any test opens a device.
const bool postsRecorded = (mciSetPostFunction(&recordPost), true);

}  // namespace

void Mailbox::add(const PostedMessage& m) {
  std::lock_guard lk(m_);
  messages_.push_back(m);
  cv_.notify_all();
}

// Hands over the messages and leaves the mailbox empty, so the next waitFor counts from zero
// again.
std::vector<PostedMessage> Mailbox::take() {
  std::lock_guard lk(m_);
  return std::exchange(messages_, {});
}

// Returns at once if enough messages are already there, and false if the limit passes first. Extra
// messages also satisfy it.
bool Mailbox::waitFor(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lk(m_);
  return cv_.wait_for(lk, limit, [&] { return messages_.size() >= count; });
}

// Created on first use, so it is ready however early in the program's start a message is recorded.
Mailbox& mailbox() {
  static Mailbox box;
  return box;
}

void useVirtualCard(std::vector<std::pair<std::string, std::string>> options) {
  options.insert(options.begin(), {"PACING", "fast"});
  testsupport::useVirtualCard(options);
  // Emptied only after the card is set up, so nothing posted up to that point counts towards the
  // test.
  mailbox().take();
  eventLog().reset();
}

void AudioTest::SetUp() { useVirtualCard(); }

void AudioTest::TearDown() {
  audio::resetAudioSystem();
  clearAudioVariables();
  // Comes last so that events arriving during the reset above are dropped too, together with the
  // test's hook.
  eventLog().reset();
}

// Returns the device id that MCI_OPEN filled in, or 0 on failure. The error code itself is
// available only through `rc`.
std::uint16_t openDevice(std::uint16_t wanted, HWND hwnd, std::uint32_t* rc) {
  MCI_AMP_OPEN_PARMS open{};
  open.hwndCallback = hwnd;
  open.usDeviceID = wanted;
  open.usDeviceType = MCI_DEVTYPE_AUDIO_AMPMIX;
  const std::uint32_t result =
      mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_TYPE_ID | MCI_OPEN_SHAREABLE, &open, 0);
  if (rc) *rc = result;
  return result == 0 ? open.usDeviceID : 0;
}

// Passing `rc` hands the result to the caller, for set-ups that are meant to fail; without it, any
// error fails the test here. The returned structure carries the mixer handle and the read and
// write entry points that MixStream calls.
MCI_MIXSETUP_PARMS mixSetup(std::uint16_t id, PMIXEREVENT event, std::uint32_t bits, std::uint32_t rate,
                            std::uint32_t channels, bool record, std::uint32_t* rc) {
  MCI_MIXSETUP_PARMS setup{};
  setup.ulBitsPerSample = bits;
  setup.ulFormatTag = MCI_WAVE_FORMAT_PCM;
  setup.ulSamplesPerSec = rate;
  setup.ulChannels = channels;
  setup.ulFormatMode = record ? MCI_RECORD : MCI_PLAY;
  setup.ulDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
  setup.pmixEvent = event;
  const std::uint32_t result = mciSendCommand(id, MCI_MIXSETUP, MCI_WAIT | MCI_MIXSETUP_INIT, &setup, 0);
  if (rc)
    *rc = result;
  else
    EXPECT_EQ(result, 0u);
  return setup;
}

// The command fills in the vector's own array. Returning the vector keeps that array in place, but
// growing it later would move the buffers.
std::vector<MCI_MIX_BUFFER> allocate(std::uint16_t id, std::uint32_t count, std::uint32_t size) {
  std::vector<MCI_MIX_BUFFER> buffers(count);
  MCI_BUFFER_PARMS parms{};
  parms.ulStructLength = 32;
  parms.ulNumBuffers = count;
  parms.ulBufferSize = size;
  parms.pBufList = buffers.data();
  EXPECT_EQ(mciSendCommand(id, MCI_BUFFER, MCI_WAIT | MCI_ALLOCATE_MEMORY, &parms, 0), 0u);
  return buffers;
}

std::uint32_t sendSimple(std::uint16_t id, std::uint16_t message, std::uint32_t flags, HWND hwnd) {
  MCI_GENERIC_PARMS parms{hwnd};
  return mciSendCommand(id, message, flags, &parms, 0);
}

std::string tempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. The process id keeps test programs running side
  // by side from sharing a file.
  return std::string(dir && *dir ? dir : "/tmp") + "/orvella-audio-" + std::to_string(getpid()) + "-" + name;
}

// The buffers are passed as one contiguous run, so first + count must not exceed the number
// allocated.
std::uint32_t MixStream::write(std::size_t first, std::size_t count) {
  return setup.pmixWrite(setup.ulMixHandle, &buffers[first], static_cast<std::uint32_t>(count));
}

std::uint32_t MixStream::read(std::size_t first, std::size_t count) {
  return setup.pmixRead(setup.ulMixHandle, &buffers[first], static_cast<std::uint32_t>(count));
}

MixStream openStream(std::uint32_t count, std::uint32_t size, std::uint32_t bits, std::uint32_t rate,
                     std::uint32_t channels, bool record, HWND hwnd) {
  MixStream s;
  s.id = openDevice(0, hwnd);
  EXPECT_NE(s.id, 0);
  // Set-up and allocation both need the id from the open. No `rc` is passed, so mixSetup reports a
  // failure itself.
  s.setup = mixSetup(s.id, &recordEvent, bits, rate, channels, record);
  s.buffers = allocate(s.id, count, size);
  return s;
}

}  // namespace audiotest

namespace audiotest {

void EventLog::reset(Hook hook) {
  std::lock_guard lk(m_);
  events_.clear();
  hook_ = std::move(hook);
}

// The index is taken under the lock, so concurrent callers get distinct ones. The hook is copied
// there but runs after the lock is released, because it may call back into the log and the mutex
// is not recursive. A thread in waitFor can therefore wake before the hook has finished.
void EventLog::add(const Event& e) {
  Hook hook;
  std::size_t index;
  {
    std::lock_guard lk(m_);
    index = events_.size();
    events_.push_back(e);
    hook = hook_;
    cv_.notify_all();
  }
  if (hook) hook(e, index);
}

std::size_t EventLog::count() {
  std::lock_guard lk(m_);
  return events_.size();
}

// Returns a copy, which stays valid while other threads go on adding events.
std::vector<Event> EventLog::events() {
  std::lock_guard lk(m_);
  return events_;
}

bool EventLog::waitFor(std::size_t count, std::chrono::milliseconds limit) {
  std::unique_lock lk(m_);
  return cv_.wait_for(lk, limit, [&] { return events_.size() >= count; });
}

EventLog& eventLog() {
  static EventLog log;
  return log;
}

// Copies ulUserParm and ulTime at the time of the call, since the buffer may be queued again and
// changed before a test looks at the event. `buffer` must not be null.
std::int32_t recordEvent(std::uint32_t status, MCI_MIX_BUFFER* buffer, std::uint32_t flags) {
  eventLog().add({status, buffer, flags, buffer->ulUserParm, buffer->ulTime});
  return 1;
}

}  // namespace audiotest
