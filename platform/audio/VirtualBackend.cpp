// The virtual sound card: devices that exist only in this process, for tests,
// benchmarks and machines without a sound card. Options come from the
// ORVELLA_AUDIO_* variables when the back end is made (docs/platform/testing.md).

#include "platform/audio/Backend.h"
#include "platform/audio/Mci.h"
#include "platform/audio/VirtualCard.h"
#include "platform/os/DebugLog.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <set>
#include <thread>
#include <vector>

namespace audio {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxDevices = 32;

struct Config {
  int devices = 1;
  std::set<int> failOpen;
  std::set<int> failName;
  std::set<int> busy;
  bool fast = false;
  std::string capturePath;
  std::string inputPath;
  double toneHz = 0;
};

// Whatever strtol cannot read separates numbers: "1,3 x5" gives 1, 3 and 5. A minus sign belongs
// to the number after it, so "1-3" gives 1 and -3, not a range.
std::set<int> numberList(const char* name) {
  std::set<int> numbers;
  const char* text = std::getenv(name);
  if (!text) return numbers;
  while (*text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text) {
      text++;
      continue;
    }
    numbers.insert(static_cast<int>(n));
    text = end;
  }
  return numbers;
}

std::string text(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

Config readConfig() {
  Config c;
  // Unset leaves one device; text that does not start with a number counts as 0 and gives none.
  if (const char* devices = std::getenv("ORVELLA_AUDIO_DEVICES"))
    c.devices = std::clamp(std::atoi(devices), 0, kMaxDevices);
  c.failOpen = numberList("ORVELLA_AUDIO_FAIL_OPEN");
  c.failName = numberList("ORVELLA_AUDIO_FAIL_NAME");
  c.busy = numberList("ORVELLA_AUDIO_BUSY");
  c.fast = text("ORVELLA_AUDIO_PACING") == "fast";
  c.capturePath = text("ORVELLA_AUDIO_CAPTURE");
  c.inputPath = text("ORVELLA_AUDIO_INPUT");
  c.toneHz = std::atof(text("ORVELLA_AUDIO_TONE").c_str());
  return c;
}

class VirtualStream;

// State shared by the card's streams and the test controls.
struct CardState {
  std::mutex m;
  std::map<int, virtualcard::DeviceSettings> settings;
  // Injected underruns not yet used up, by device number.
  std::map<int, int> underruns;
  SNDFILE* capture = nullptr;
  // Set and cleared together with capture; the stream whose playback goes into the file.
  const VirtualStream* captureOwner = nullptr;
};

CardState& card() {
  static CardState state;
  return state;
}

std::string installNameOf(int number) { return "virtual" + std::to_string(number); }

// A stream that exchanges samples with files or a tone generator and sleeps to imitate the timing
// of real hardware, unless fast pacing is chosen.
class VirtualStream final : public Stream {
 public:
  VirtualStream(int number, const StreamFormat& format, const Config& config)
      : number_(number), format_(format), fast_(config.fast), toneHz_(config.toneHz) {
    CardState& c = card();
    std::lock_guard lk(c.m);
    if (format.record) {
      if (!config.inputPath.empty()) openInput(config.inputPath);
    } else if (!config.capturePath.empty()) {
      openCapture(c, config.capturePath);
    }
  }

  ~VirtualStream() override {
    if (input_) sf_close(input_);
    CardState& c = card();
    std::lock_guard lk(c.m);
    // A newer stream may have taken over the capture file, and an older one must not close it
    // then.
    if (c.captureOwner == this) {
      sf_close(c.capture);
      c.capture = nullptr;
      c.captureOwner = nullptr;
    }
  }

  // Data moves before the wait, so a transfer cancelled in pace has already written its buffer to
  // the capture file or used up its input.
  Transfer transfer(std::uint8_t* data, std::size_t bytes, const std::atomic<bool>& cancel) override {
    const std::size_t frames = bytes / format_.frameBytes();
    if (format_.record)
      fillInput(data, frames);
    else
      writeCapture(data, bytes);
    if (!fast_ && !pace(frames, cancel)) return Transfer::Cancelled;
    // A cancelled transfer returns earlier and leaves an injected underrun for the next one.
    return takeUnderrun() ? Transfer::Underrun : Transfer::Done;
  }

  // The zero time point lies before now, so the next buffer is timed from the moment it starts.
  void discard() override { due_ = Clock::time_point(); }
  void hold() override { due_ = Clock::time_point(); }
  void setVolume(std::uint32_t percent) override { update([&](auto& s) { s.volume = percent; }); }
  void setGain(std::uint32_t percent) override { update([&](auto& s) { s.gain = percent; }); }
  void setConnector(std::uint32_t type) override { update([&](auto& s) { s.connectorType = type; }); }
  void setItem(std::uint32_t item, bool on) override {
    if (item == MCI_RECORDING_ITEM) update([&](auto& s) { s.recordingItemOn = on; });
  }

 private:
  template <typename F>
  void update(F change) {
    // The change runs under the card's lock, so it must not call anything that takes that lock.
    // The entry is created on the first change.
    CardState& c = card();
    std::lock_guard lk(c.m);
    change(c.settings[number_]);
  }

  // Caller holds the card's lock. The newest playback set-up owns the file.
  void openCapture(CardState& c, const std::string& path) {
    // The former owner keeps running, but its later writes are dropped because captureOwner no
    // longer names it.
    if (c.capture) sf_close(c.capture);
    SF_INFO info{};
    info.samplerate = static_cast<int>(format_.samplesPerSec);
    info.channels = static_cast<int>(format_.channels);
    info.format = SF_FORMAT_WAV | (format_.bitsPerSample == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
    c.capture = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!c.capture) debugLog().log("virtual sound card: libsndfile cannot write " + path + ": " + sf_strerror(nullptr));
    // If the file cannot be opened there is no owner, and playback goes on without capture.
    c.captureOwner = c.capture ? this : nullptr;
    // The header is brought up to date after each write, so the file can be read before it is
    // closed.
    if (c.capture) sf_command(c.capture, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
  }

  void writeCapture(const std::uint8_t* data, std::size_t bytes) {
    CardState& c = card();
    std::lock_guard lk(c.m);
    // Raw bytes will do, as the file was opened with the stream's own sample size and channels.
    if (c.captureOwner == this) sf_write_raw(c.capture, data, static_cast<sf_count_t>(bytes));
  }

  void openInput(const std::string& path) {
    SF_INFO info{};
    input_ = sf_open(path.c_str(), SFM_READ, &info);
    if (!input_) debugLog().log("virtual sound card: libsndfile cannot read " + path + ": " + sf_strerror(nullptr));
    inputChannels_ = input_ ? info.channels : 0;
  }

  // Samples come from the WAV file (at the set-up rate, without conversion;
  // silence after its end), else from the tone, else silence.
  void fillInput(std::uint8_t* data, std::size_t frames) {
    const std::size_t channels = format_.channels;
    // Everything starts as silence, so a missing source or a short read needs no further filling.
    samples_.assign(frames * channels, 0);
    if (input_) {
      readInput(frames);
    } else if (toneHz_ > 0) {
      // The phase advance per frame in radians: 441 Hz at 44,100 Hz gives a hundredth of a turn.
      // phase_ carries over between transfers, so the tone has no jump where buffers meet.
      const double step = 2.0 * std::numbers::pi * toneHz_ / format_.samplesPerSec;
      for (std::size_t f = 0; f < frames; f++) {
        const auto v = static_cast<std::int16_t>(std::lround(16384.0 * std::sin(phase_)));
        phase_ = std::fmod(phase_ + step, 2.0 * std::numbers::pi);
        for (std::size_t ch = 0; ch < channels; ch++) samples_[f * channels + ch] = v;
      }
    }
    if (format_.bitsPerSample == 16) {
      std::memcpy(data, samples_.data(), samples_.size() * sizeof(std::int16_t));
    } else {
      for (std::size_t i = 0; i < samples_.size(); i++)
        data[i] = static_cast<std::uint8_t>((samples_[i] >> 8) + 128);
    }
  }

  void readInput(std::size_t frames) {
    const std::size_t channels = format_.channels;
    const auto fileChannels = static_cast<std::size_t>(inputChannels_);
    fileFrames_.resize(frames * fileChannels);
    // Counts frames, not samples, and converts to 16 bits whatever the file holds. At the end of
    // the file got is smaller, and the rest of samples_ stays silent.
    const sf_count_t got = sf_readf_short(input_, fileFrames_.data(), static_cast<sf_count_t>(frames));
    for (sf_count_t f = 0; f < got; f++) {
      const std::int16_t* in = &fileFrames_[static_cast<std::size_t>(f) * fileChannels];
      std::int16_t* out = &samples_[static_cast<std::size_t>(f) * channels];
      // Stereo is averaged for a mono stream, 1,000 and 3,000 giving 2,000; the sum is an int and
      // cannot overflow. A mono file feeds both sides of a stereo stream, and channels past the
      // second are ignored.
      if (channels == 1)
        out[0] = fileChannels == 1 ? in[0] : static_cast<std::int16_t>((in[0] + in[1]) / 2);
      else
        out[0] = in[0], out[1] = fileChannels == 1 ? in[0] : in[1];
    }
  }

  // Real-time pacing: a buffer finishes one buffer's duration after the one
  // before it, or after now when the stream had run dry or was held.
  bool pace(std::size_t frames, const std::atomic<bool>& cancel) {
    const auto duration = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / format_.samplesPerSec));
    // For example, 4,410 frames at 44,100 Hz add 100 ms.
    due_ = std::max(due_, Clock::now()) + duration;
    while (Clock::now() < due_) {
      if (cancel) return false;
      // Short sleeps let a cancel be noticed after about 5 ms instead of a whole buffer, which
      // keeps close and a new set-up from waiting long.
      std::this_thread::sleep_for(std::min<Clock::duration>(due_ - Clock::now(), std::chrono::milliseconds(5)));
    }
    return true;
  }

  // Each injected underrun marks one transfer of this device; the data itself has moved as usual.
  bool takeUnderrun() {
    CardState& c = card();
    std::lock_guard lk(c.m);
    auto it = c.underruns.find(number_);
    if (it == c.underruns.end() || it->second == 0) return false;
    it->second--;
    return true;
  }

  const int number_;
  const StreamFormat format_;
  const bool fast_;
  const double toneHz_;
  SNDFILE* input_ = nullptr;
  int inputChannels_ = 0;
  double phase_ = 0;
  // Interleaved 16-bit samples in the stream's channel count. Kept as a member so its storage is
  // reused between transfers.
  std::vector<std::int16_t> samples_;
  std::vector<std::int16_t> fileFrames_;
  // When the latest buffer is due to end; the zero point means no earlier buffer counts.
  Clock::time_point due_{};
};

class VirtualBackend final : public Backend {
 public:
  // The card's state outlives a back end, so settings and underruns left by the previous one are
  // cleared.
  VirtualBackend() : config_(readConfig()) {
    CardState& c = card();
    std::lock_guard lk(c.m);
    c.settings.clear();
    c.underruns.clear();
  }

  int deviceCount() override { return config_.devices; }

  bool installName(int number, std::string& name) override {
    // Device numbers start at 1. A device listed in failName has no name here but still counts in
    // deviceCount.
    if (number < 1 || number > config_.devices || config_.failName.count(number)) return false;
    name = installNameOf(number);
    return true;
  }

  bool productInfo(const std::string& installName, std::string& info) override {
    for (int n = 1; n <= config_.devices; n++) {
      if (installName == installNameOf(n)) {
        info = "Orvella virtual sound card, device " + std::to_string(n);
        return true;
      }
    }
    return false;
  }

  Probe probe(int number) override {
    // A busy device is still usable here; busy affects just the taken mark it starts with.
    if (number < 1 || number > config_.devices || config_.failOpen.count(number)) return Probe::Failed;
    return Probe::Usable;
  }

  std::unique_ptr<Stream> openStream(int number, const StreamFormat& format, bool* busy) override {
    *busy = false;
    if (probe(number) != Probe::Usable) return nullptr;
    return std::make_unique<VirtualStream>(number, format, config_);
  }

  // The audio thread does not poll a taken virtual device but sleeps until returnDevice reports it
  // back.
  bool retriesBusyDevices() const override { return false; }
  // Nothing outside this process shares a virtual device.
  bool releaseFreesDevice() const override { return false; }
  bool initiallyBusy(int number) override { return config_.busy.count(number) > 0; }

 private:
  const Config config_;
};

}  // namespace

std::unique_ptr<Backend> makeVirtualBackend() { return std::make_unique<VirtualBackend>(); }

namespace virtualcard {

void takeDevice(int number) { reportDeviceTaken(number); }
void returnDevice(int number) { reportDeviceReturned(number); }

void injectUnderrun(int number) {
  CardState& c = card();
  std::lock_guard lk(c.m);
  c.underruns[number]++;
}

DeviceSettings deviceSettings(int number) {
  CardState& c = card();
  std::lock_guard lk(c.m);
  auto it = c.settings.find(number);
  // A device without settings yields the defaults, and no entry is added by asking.
  return it == c.settings.end() ? DeviceSettings{} : it->second;
}

}  // namespace virtualcard
}  // namespace audio
