#pragma once

// The inner interface between the media control interface (Mci.cpp, its
// device instances in MciInstance.cpp, the registry in MciSharing.cpp) and one
// back end (AlsaBackend.cpp, VirtualBackend.cpp). Not for the system's code.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace audio {

struct StreamFormat {
  std::uint32_t bitsPerSample = 16;
  std::uint32_t samplesPerSec = 44100;
  std::uint32_t channels = 2;
  bool record = false;
  std::size_t frameBytes() const { return bitsPerSample / 8 * channels; }
};

enum class Transfer { Done, Underrun, Lost, Cancelled };

// One set-up stream of one device in one direction. transfer runs only on the
// instance's audio thread; the setters may come from any thread.
class Stream {
 public:
  virtual ~Stream() = default;
  // Plays or fills `bytes` (whole frames). Returns early with Cancelled once
  // `cancel` is set; Lost when the device is gone (it stays usable for reopen).
  virtual Transfer transfer(std::uint8_t* data, std::size_t bytes, const std::atomic<bool>& cancel) = 0;
  // Drops what is still pending in the device after a stop (audio thread).
  virtual void discard() = 0;
  // The stream is paused: nothing is transferred until further notice (audio thread).
  virtual void hold() = 0;
  // Levels in percent: the output level of a playback stream, the input
  // level of a recording stream.
  virtual void setVolume(std::uint32_t percent) = 0;
  virtual void setGain(std::uint32_t percent) = 0;
  virtual void setConnector(std::uint32_t connectorType) = 0;
  virtual void setItem(std::uint32_t item, bool on) = 0;
};

enum class Probe { Usable, Busy, Failed };

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int deviceCount() = 0;
  // Device numbers count from 1 in the order of the list; false when the
  // name cannot be given.
  virtual bool installName(int number, std::string& name) = 0;
  virtual bool productInfo(const std::string& installName, std::string& info) = 0;
  // Whether the device of that number can be opened now (caller's thread).
  virtual Probe probe(int number) = 0;
  // Opens a stream (any thread), or none with *busy set when another program
  // holds the device (the front end then waits for it) or clear when it failed.
  virtual std::unique_ptr<Stream> openStream(int number, const StreamFormat& format, bool* busy) = 0;
  // True when the back end finds out by itself that a busy device is free
  // again (the front end then retries); false when it reports that.
  virtual bool retriesBusyDevices() const = 0;
  // True when a released device must be closed, so that other programs can
  // have it; the next acquire opens it again.
  virtual bool releaseFreesDevice() const = 0;
  virtual bool initiallyBusy(int number) = 0;
};

std::unique_ptr<Backend> makeAlsaBackend();
std::unique_ptr<Backend> makeVirtualBackend();

// Back ends report changes of a device's availability through these (any
// thread, no lock of the back end held).
void reportDeviceTaken(int number);
void reportDeviceReturned(int number);

}  // namespace audio
