#pragma once

// The media control interface and the direct audio mixer: the only way the
// engine reaches the sound card. Two back ends sit behind it, chosen by the
// environment variable ORVELLA_AUDIO when the first call needs one: unset or
// "alsa" for the sound card through ALSA, "virtual" for the virtual sound card
// (see docs/platform/audio.md for both and docs/platform/testing.md for the
// virtual card's options).
//
// Threads: mciSendCommand and the mixer entry points may be called from any
// thread, also from inside the event routine. Each set-up device has an audio
// thread of its own; the event routine runs there, once per finished buffer,
// in the order the buffers were queued. MCI_STOP waits for an event routine
// call that is running on another thread, so a caller must not hold a lock
// that its event routine takes while it sends MCI_STOP or MCI_CLOSE.
//
// The device-sharing message is posted through mciSetPostFunction's function,
// the window layer's WinPostMsg (platform/base/WindowHandle.h) unless a test
// sets its own to record the posts.
//
// Records are plain data owned by the caller; the layer keeps no pointer to
// one after the call returns, except the MCI_MIX_BUFFER descriptors that are
// queued to the mixer (until their event routine call, or MCI_STOP) and the
// buffer memory that MCI_BUFFER allocates (until MCI_BUFFER free or MCI_CLOSE).

#include "platform/base/WindowHandle.h"

#include <cstdint>

// How the device-sharing message is posted; any thread. None restores
// WinPostMsg.
using MciPostFunction = bool (*)(HWND hwnd, unsigned long msg, std::uintptr_t mp1, std::uintptr_t mp2);
void mciSetPostFunction(MciPostFunction post);

// Messages.
enum : std::uint16_t {
  MCI_OPEN = 1,
  MCI_CLOSE = 2,
  MCI_STOP = 6,
  MCI_PAUSE = 7,
  MCI_SET = 12,
  MCI_SYSINFO = 15,
  MCI_ACQUIREDEVICE = 23,
  MCI_RELEASEDEVICE = 24,
  MCI_CONNECTOR = 28,
  MCI_RESUME = 29,
  MCI_BUFFER = 62,
  MCI_MIXSETUP = 63,
};

// Flags. MCI_NOTIFY is accepted where the engine sends it; no completion
// message is posted for it (nothing waits for one).
enum : std::uint32_t {
  MCI_NOTIFY = 0x1,
  MCI_WAIT = 0x2,

  MCI_SYSINFO_QUANTITY = 0x100,
  MCI_SYSINFO_INSTALLNAME = 0x800,
  MCI_SYSINFO_ITEM = 0x1000,

  MCI_OPEN_TYPE_ID = 0x1000,
  MCI_OPEN_SHAREABLE = 0x2000,

  MCI_MIXSETUP_INIT = 0x10000,
  MCI_MIXSETUP_DEINIT = 0x20000,

  MCI_ALLOCATE_MEMORY = 0x40000,
  MCI_DEALLOCATE_MEMORY = 0x80000,

  MCI_RETURN_RESOURCE = 0x100,  // MCI_RELEASEDEVICE
  MCI_ACQUIRE_QUEUE = 0x400,    // MCI_ACQUIREDEVICE: wait for a busy device

  MCI_SET_ON = 0x100,
  MCI_SET_ITEM = 0x200,
  MCI_SET_AUDIO = 0x1000,
  MCI_SET_VOLUME = 0x80000,
  MCI_AMP_SET_GAIN = 0x1000000,

  MCI_ENABLE_CONNECTOR = 0x100,
  MCI_CONNECTOR_TYPE = 0x800,
};

// Device types, values of usDeviceType and of MCI_MIXSETUP_PARMS::ulDeviceType.
enum : std::uint16_t {
  MCI_DEVTYPE_WAVEFORM_AUDIO = 7,
  MCI_DEVTYPE_AUDIO_AMPMIX = 9,
};

enum : std::uint32_t {
  MCI_SYSINFO_QUERY_DRIVER = 2,  // MCI_SYSINFO_PARMS::ulItem
  MCI_SET_AUDIO_ALL = 0,         // MCI_SET_PARMS::ulAudio
  MCI_RECORDING_ITEM = 2,        // MCI_SET_PARMS::ulItem: the item the recording start switches on
  MCI_MICROPHONE_CONNECTOR = 8,  // MCI_CONNECTOR_PARMS::ulConnectorType
  MCI_LINE_IN_CONNECTOR = 9,
  MCI_WAVE_FORMAT_PCM = 1,       // MCI_MIXSETUP_PARMS::ulFormatTag
  MCI_PLAY = 4,                  // MCI_MIXSETUP_PARMS::ulFormatMode
  MCI_RECORD = 14,
};

// The device-sharing message MM_MCIPASSDEVICE (WindowHandle.h): mp1 is the
// device id, the low word of mp2 MCI_GAINING_USE when this instance now holds
// the device, MCI_LOSING_USE when it lost it (another program took it, or the
// device failed).
enum : std::uint16_t { MCI_LOSING_USE = 1, MCI_GAINING_USE = 2 };

// Event routine flags, and the status that comes with MIX_STREAM_ERROR.
enum : std::uint32_t {
  MIX_READ_COMPLETE = 0x1,
  MIX_WRITE_COMPLETE = 0x2,
  MIX_STREAM_ERROR = 0x80,
};
enum : std::uint32_t { MIX_ERROR_UNDERRUN = 5627 };  // the stream went on after a gap

// Results: 0 is success.
enum : std::uint32_t {
  MCIERR_SUCCESS = 0,
  MCIERR_INVALID_DEVICE_ID = 5001,
  MCIERR_MISSING_PARAMETER = 5002,
  MCIERR_UNRECOGNIZED_COMMAND = 5003,
  MCIERR_INVALID_FLAG = 5004,
  MCIERR_DEVICE_NOT_FOUND = 5005,    // no device of that number
  MCIERR_DEVICE_OPEN_FAILED = 5006,  // the device exists but does not work
  MCIERR_DEVICE_LOCKED = 5007,       // another program holds it
  MCIERR_OUT_OF_MEMORY = 5008,
  MCIERR_INVALID_BUFFER = 5009,      // not a buffer of this device, or too short a reply buffer
  MCIERR_UNSUPPORTED_FORMAT = 5010,
  MCIERR_NO_MIXER = 5011,            // the mixer is not set up, or set up for the other direction
  MCIERR_INVALID_DEVICE_TYPE = 5012,
  MCIERR_OUT_OF_RANGE = 5013,
  MCIERR_DRIVER = 5014,
};

struct MCI_MIX_BUFFER {
  std::uint32_t ulStructLength;  // set by MCI_BUFFER allocate
  void* pBuffer;                 // sample memory, owned by the device
  std::uint32_t ulBufferLength;  // bytes to play or to fill (at most the allocated size)
  std::uint32_t ulFlags;
  std::uintptr_t ulUserParm;     // the caller's word, left as it is
  std::uint32_t ulTime;          // set before the event routine: stream time in ms at the buffer's end
  std::uint32_t ulReserved1;
  std::uint32_t ulReserved2;
};

// The event routine: status (0, or MIX_ERROR_UNDERRUN with MIX_STREAM_ERROR),
// the finished buffer's descriptor (the one the caller queued), flags. Its
// result is not used.
using PMIXEREVENT = std::int32_t (*)(std::uint32_t ulStatus, MCI_MIX_BUFFER* pBuffer, std::uint32_t ulFlags);
// A mixer entry point: mixer handle, first descriptor, count. Returns at once;
// 0, or an error when nothing was queued.
using PMIXERPROC = std::uint32_t (*)(std::uintptr_t ulMixHandle, MCI_MIX_BUFFER* pBuffers, std::uint32_t ulCount);

struct MCI_GENERIC_PARMS {
  HWND hwndCallback;
};

// MCI_OPEN to device 0 with MCI_OPEN_TYPE_ID: usDeviceID holds the wanted
// device number on entry (0 the default device, 1.. the position in the
// MCI_SYSINFO list counted from 1) and the opened device's id on return.
struct MCI_AMP_OPEN_PARMS {
  HWND hwndCallback;        // default window for the sharing message
  std::uint16_t usDeviceID;
  std::uint16_t usDeviceType;  // MCI_DEVTYPE_AUDIO_AMPMIX
};

// MCI_SYSINFO to device 0. Quantity: the count as decimal text in pszReturn.
// Install name: the name of ordinal ulNumber (0 is the first device) in
// pszReturn. Item MCI_SYSINFO_QUERY_DRIVER: pSysInfoParm points to an
// MCI_SYSINFO_LOGDEVICE whose szInstallName names the device; the rest is filled.
struct MCI_SYSINFO_PARMS {
  HWND hwndCallback;
  char* pszReturn;
  std::uint32_t ulRetSize;  // bytes at pszReturn, terminator included
  std::uint32_t ulNumber;
  std::uint16_t usDeviceType;  // MCI_DEVTYPE_WAVEFORM_AUDIO
  std::uint32_t ulItem;
  void* pSysInfoParm;
};

struct MCI_SYSINFO_LOGDEVICE {
  char szInstallName[128];
  std::uint16_t usDeviceType;
  char szProductInfo[256];
};

// MCI_MIXSETUP: the caller fills the format, mode, device type and event
// routine; init fills the mixer handle, the entry points and the recommended
// buffer size and count.
struct MCI_MIXSETUP_PARMS {
  HWND hwndCallback;
  std::uint32_t ulBitsPerSample;  // 8 (unsigned) or 16 (signed, little-endian)
  std::uint32_t ulFormatTag;      // MCI_WAVE_FORMAT_PCM
  std::uint32_t ulSamplesPerSec;
  std::uint32_t ulChannels;       // 1 or 2, interleaved
  std::uint32_t ulFormatMode;     // MCI_PLAY or MCI_RECORD
  std::uint32_t ulDeviceType;     // MCI_DEVTYPE_WAVEFORM_AUDIO
  std::uintptr_t ulMixHandle;
  PMIXERPROC pmixWrite;
  PMIXERPROC pmixRead;
  PMIXEREVENT pmixEvent;
  std::uint32_t ulBufferSize;
  std::uint32_t ulNumBuffers;
};

// MCI_BUFFER allocate: ulNumBuffers descriptors at pBufList get memory of
// ulBufferSize zero bytes each. Free: the memory of the listed descriptors is
// freed (pBuffer set to none). ulStructLength is the caller's and not checked.
struct MCI_BUFFER_PARMS {
  HWND hwndCallback;
  std::uint32_t ulStructLength;
  std::uint32_t ulNumBuffers;
  std::uint32_t ulBufferSize;
  MCI_MIX_BUFFER* pBufList;
};

// MCI_SET: MCI_SET_AUDIO with MCI_SET_VOLUME (output) or MCI_AMP_SET_GAIN
// (input) sets that level in percent for this device alone (the system mixer
// is not touched); MCI_SET_ITEM with MCI_SET_ON switches ulItem on.
struct MCI_SET_PARMS {
  HWND hwndCallback;
  std::uint32_t ulAudio;
  std::uint32_t ulLevel;
  std::uint32_t ulItem;
};

// MCI_CONNECTOR with MCI_ENABLE_CONNECTOR and MCI_CONNECTOR_TYPE: the input
// that recording uses.
struct MCI_CONNECTOR_PARMS {
  HWND hwndCallback;
  std::uint32_t ulReturn;
  std::uint32_t ulConnectorType;
  std::uint32_t ulConnectorIndex;
};

// Sends a message to a device: device id (0 for MCI_SYSINFO and MCI_OPEN),
// message, flags, the message's parameter record, the user word (unused).
// 0 or an MCIERR_ code.
std::uint32_t mciSendCommand(std::uint16_t usDeviceID, std::uint16_t usMessage, std::uint32_t ulParam1,
                             void* pParam2, std::uint16_t usUserParm);
