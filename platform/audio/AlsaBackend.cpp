// The sound card through ALSA. The devices are the "default" PCM (or the one
// ORVELLA_AUDIO_ALSA_DEVICE names) followed by every card's PCM devices.
// PCMs are opened non-blocking, so that a busy or dead device gives an error
// at once, and every wait has a time limit.

#include "platform/audio/Backend.h"
#include "platform/audio/Mci.h"
#include "platform/os/DebugLog.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace audio {
namespace {

constexpr unsigned kLatencyUs = 200000;
constexpr int kWaitSliceMs = 50;
// A device that takes no data for this long counts as lost.
constexpr auto kStallLimit = std::chrono::seconds(2);

struct AlsaDevice {
  std::string pcmName;
  std::string description;
  int card = -1;  // -1: not one card's device
};

// Errors come back as codes; alsa-lib's own messages go to the debug log
// instead of the program's output. A device tried again every 200 ms says
// the same again and again: a message is logged only when it differs from
// the one before.
void logErrors(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[DebugLog::kLineBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string entry = std::string("ALSA lib ") + (file ? file : "?") + ":" + std::to_string(line) + ":(" +
                      (function ? function : "?") + ") " + text;
  if (err) entry += std::string(": ") + snd_strerror(err);
  // Never destroyed: alsa-lib may still report while the process ends.
  struct Last {
    std::mutex m;
    std::string entry;
  };
  static Last* const last = new Last;
  std::lock_guard lk(last->m);
  if (entry == last->entry) return;
  last->entry = entry;
  debugLog().log(entry);
}

// The back end's own reason for each device that failed, logged once until
// the reason changes or the device works again (retries come every 200 ms).
// Any thread.
class FailureLog {
 public:
  // err: alsa-lib's negative error code, or 0 when the back end found the
  // fault itself.
  void failed(const std::string& pcm, const std::string& what, int err) {
    std::string entry = "ALSA device \"" + pcm + "\": " + what;
    if (err) entry += std::string(": ") + snd_strerror(err);
    std::lock_guard lk(m_);
    std::string& last = last_[pcm];
    if (last == entry) return;
    last = entry;
    debugLog().log(entry);
  }
  void worked(const std::string& pcm) {
    std::lock_guard lk(m_);
    last_.erase(pcm);
  }

 private:
  std::mutex m_;
  std::map<std::string, std::string> last_;
};

// Never destroyed, like the handler's record above.
FailureLog& failureLog() {
  static FailureLog* const log = new FailureLog;
  return *log;
}

int openPcm(const std::string& name, bool record, snd_pcm_t** pcm) {
  return snd_pcm_open(pcm, name.c_str(), record ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                      SND_PCM_NONBLOCK);
}

template <typename T>
void scale(T* samples, std::size_t count, std::uint32_t percent, int zero) {
  for (std::size_t i = 0; i < count; i++)
    samples[i] = static_cast<T>((samples[i] - zero) * static_cast<int>(percent) / 100 + zero);
}

void applyLevel(std::uint8_t* data, std::size_t bytes, std::uint32_t bits, std::uint32_t percent) {
  if (percent >= 100) return;
  if (bits == 16) {
    scale(reinterpret_cast<std::int16_t*>(data), bytes / 2, percent, 0);
  } else {
    scale(data, bytes, percent, 128);
  }
}

class AlsaStream final : public Stream {
 public:
  AlsaStream(snd_pcm_t* pcm, const StreamFormat& format, int card, std::string name)
      : pcm_(pcm), format_(format), card_(card), name_(std::move(name)) {}
  ~AlsaStream() override { snd_pcm_close(pcm_); }

  Transfer transfer(std::uint8_t* data, std::size_t bytes, const std::atomic<bool>& cancel) override {
    if (!format_.record) applyLevel(data, bytes, format_.bitsPerSample, volume_);
    const std::size_t frameBytes = format_.frameBytes();
    snd_pcm_uframes_t left = bytes / frameBytes;
    std::uint8_t* p = data;
    bool underrun = false;
    auto lastProgress = std::chrono::steady_clock::now();
    while (left > 0) {
      if (cancel) return Transfer::Cancelled;
      const snd_pcm_sframes_t n = format_.record ? snd_pcm_readi(pcm_, p, left) : snd_pcm_writei(pcm_, p, left);
      if (n > 0) {
        left -= static_cast<snd_pcm_uframes_t>(n);
        p += static_cast<std::size_t>(n) * frameBytes;
        lastProgress = std::chrono::steady_clock::now();
        continue;
      }
      if (n == -EAGAIN || n == 0) {
        const int w = snd_pcm_wait(pcm_, kWaitSliceMs);
        if (w < 0 && !recover(w, &underrun)) return lost("the stream failed", w);
        if (std::chrono::steady_clock::now() - lastProgress > kStallLimit)
          return lost("the device took no data for 2 seconds", 0);
        continue;
      }
      if (!recover(static_cast<int>(n), &underrun)) return lost("the stream failed", static_cast<int>(n));
    }
    if (format_.record) applyLevel(data, bytes, format_.bitsPerSample, gain_);
    return underrun ? Transfer::Underrun : Transfer::Done;
  }

  void discard() override {
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
    restartExpected_ = false;
  }

  void hold() override {
    // Playback plays out what it has and then runs dry, which is no fault;
    // capture would overflow, so it is stopped until the next read.
    if (format_.record) {
      snd_pcm_drop(pcm_);
      snd_pcm_prepare(pcm_);
    } else {
      restartExpected_ = true;
    }
  }

  void setVolume(std::uint32_t percent) override { volume_ = percent; }
  void setGain(std::uint32_t percent) override { gain_ = percent; }
  void setConnector(std::uint32_t type) override;
  void setItem(std::uint32_t, bool) override {}

 private:
  Transfer lost(const char* what, int err) {
    failureLog().failed(name_, what, err);
    return Transfer::Lost;
  }

  // An xrun or a suspend: the stream is prepared again and goes on.
  bool recover(int err, bool* underrun) {
    if (err != -EPIPE && err != -ESTRPIPE) return false;
    if (snd_pcm_recover(pcm_, err, 1) < 0) return false;
    if (restartExpected_)
      restartExpected_ = false;
    else
      *underrun = true;
    return true;
  }

  snd_pcm_t* const pcm_;
  const StreamFormat format_;
  const int card_;
  const std::string name_;  // the device's PCM name, for the debug log
  std::atomic<std::uint32_t> volume_{100};
  std::atomic<std::uint32_t> gain_{100};
  bool restartExpected_ = false;
};

// Chooses Line or Mic on the card's capture-source control, where it has
// one; other cards and connector types change nothing.
void AlsaStream::setConnector(std::uint32_t type) {
  const char* wanted = type == MCI_LINE_IN_CONNECTOR ? "Line" : type == MCI_MICROPHONE_CONNECTOR ? "Mic" : nullptr;
  if (!wanted || card_ < 0) return;
  snd_ctl_t* ctl = nullptr;
  const std::string name = "hw:" + std::to_string(card_);
  if (snd_ctl_open(&ctl, name.c_str(), SND_CTL_NONBLOCK) < 0) return;
  snd_ctl_elem_list_t* list;
  snd_ctl_elem_list_alloca(&list);
  if (snd_ctl_elem_list(ctl, list) == 0) {
    const unsigned count = snd_ctl_elem_list_get_count(list);
    if (snd_ctl_elem_list_alloc_space(list, count) == 0 && snd_ctl_elem_list(ctl, list) == 0) {
      for (unsigned i = 0; i < snd_ctl_elem_list_get_used(list); i++) {
        const std::string elem = snd_ctl_elem_list_get_name(list, i);
        if (elem.find("Capture Source") == std::string::npos && elem.find("Input Source") == std::string::npos)
          continue;
        snd_ctl_elem_info_t* info;
        snd_ctl_elem_info_alloca(&info);
        snd_ctl_elem_id_t* id;
        snd_ctl_elem_id_alloca(&id);
        snd_ctl_elem_list_get_id(list, i, id);
        snd_ctl_elem_info_set_id(info, id);
        if (snd_ctl_elem_info(ctl, info) < 0 || snd_ctl_elem_info_get_type(info) != SND_CTL_ELEM_TYPE_ENUMERATED)
          continue;
        for (unsigned item = 0; item < snd_ctl_elem_info_get_items(info); item++) {
          snd_ctl_elem_info_set_item(info, item);
          if (snd_ctl_elem_info(ctl, info) < 0) break;
          if (!std::strstr(snd_ctl_elem_info_get_item_name(info), wanted)) continue;
          snd_ctl_elem_value_t* value;
          snd_ctl_elem_value_alloca(&value);
          snd_ctl_elem_value_set_id(value, id);
          for (unsigned ch = 0; ch < snd_ctl_elem_info_get_count(info); ch++)
            snd_ctl_elem_value_set_enumerated(value, ch, item);
          snd_ctl_elem_write(ctl, value);
          break;
        }
      }
      snd_ctl_elem_list_free_space(list);
    }
  }
  snd_ctl_close(ctl);
}

bool opensEitherWay(const std::string& name) {
  for (bool record : {false, true}) {
    snd_pcm_t* pcm = nullptr;
    const int rc = openPcm(name, record, &pcm);
    if (rc == 0) snd_pcm_close(pcm);
    if (rc == 0 || rc == -EBUSY) return true;
  }
  return false;
}

std::vector<AlsaDevice> enumerate() {
  std::vector<AlsaDevice> devices;
  const char* chosen = std::getenv("ORVELLA_AUDIO_ALSA_DEVICE");
  if (chosen && *chosen)
    devices.push_back({chosen, std::string("ALSA device \"") + chosen + "\"", -1});
  std::vector<int> cards;
  for (int card = -1; snd_card_next(&card) == 0 && card >= 0;) cards.push_back(card);
  // Without a card "default" is listed only when it works (a sound server,
  // say), so that a machine without sound has no device at all.
  if (devices.empty() && (!cards.empty() || opensEitherWay("default")))
    devices.push_back({"default", "Default sound device", -1});
  for (int card : cards) {
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, ("hw:" + std::to_string(card)).c_str(), SND_CTL_NONBLOCK) < 0) continue;
    snd_ctl_card_info_t* cardInfo;
    snd_ctl_card_info_alloca(&cardInfo);
    std::string cardName = "Card " + std::to_string(card);
    if (snd_ctl_card_info(ctl, cardInfo) == 0) cardName = snd_ctl_card_info_get_name(cardInfo);
    snd_pcm_info_t* pcmInfo;
    snd_pcm_info_alloca(&pcmInfo);
    int dev = -1;
    while (snd_ctl_pcm_next_device(ctl, &dev) == 0 && dev >= 0) {
      snd_pcm_info_set_device(pcmInfo, static_cast<unsigned>(dev));
      snd_pcm_info_set_subdevice(pcmInfo, 0);
      snd_pcm_info_set_stream(pcmInfo, SND_PCM_STREAM_PLAYBACK);
      if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) {
        snd_pcm_info_set_stream(pcmInfo, SND_PCM_STREAM_CAPTURE);
        if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;
      }
      devices.push_back({"plughw:" + std::to_string(card) + "," + std::to_string(dev),
                         cardName + ": " + snd_pcm_info_get_name(pcmInfo), card});
    }
    snd_ctl_close(ctl);
  }
  return devices;
}

class AlsaBackend final : public Backend {
 public:
  AlsaBackend() {
    snd_lib_error_set_handler(&logErrors);
    devices_ = enumerate();
  }

  int deviceCount() override { return static_cast<int>(devices_.size()); }

  bool installName(int number, std::string& name) override {
    const AlsaDevice* d = device(number);
    if (!d) return false;
    name = d->pcmName;
    return true;
  }

  bool productInfo(const std::string& installName, std::string& info) override {
    for (const AlsaDevice& d : devices_) {
      if (d.pcmName == installName) {
        info = d.description;
        return true;
      }
    }
    return false;
  }

  // Usable when either direction opens; busy when one is held elsewhere.
  Probe probe(int number) override {
    const AlsaDevice* d = device(number);
    if (!d) return Probe::Failed;
    bool busy = false;
    int err = 0;
    for (bool record : {false, true}) {
      snd_pcm_t* pcm = nullptr;
      const int rc = openPcm(d->pcmName, record, &pcm);
      if (rc == 0) {
        snd_pcm_close(pcm);
        failureLog().worked(d->pcmName);
        return Probe::Usable;
      }
      busy = busy || rc == -EBUSY;
      if (rc != -EBUSY || err == 0) err = rc;
    }
    failureLog().failed(d->pcmName, "cannot be opened", busy ? -EBUSY : err);
    return busy ? Probe::Busy : Probe::Failed;
  }

  std::unique_ptr<Stream> openStream(int number, const StreamFormat& format, bool* busy) override {
    *busy = false;
    const AlsaDevice* d = device(number);
    if (!d) return nullptr;
    snd_pcm_t* pcm = nullptr;
    const int rc = openPcm(d->pcmName, format.record, &pcm);
    if (rc < 0) {
      *busy = rc == -EBUSY;
      failureLog().failed(d->pcmName, format.record ? "cannot be opened for capture" : "cannot be opened for playback",
                          rc);
      return nullptr;
    }
    const snd_pcm_format_t sampleFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    const int set = snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                                       format.samplesPerSec, 1, kLatencyUs);
    if (set < 0) {
      snd_pcm_close(pcm);
      failureLog().failed(d->pcmName,
                          "cannot be set up for " + std::to_string(format.bitsPerSample) + "-bit " +
                              std::to_string(format.channels) + "-channel " + std::to_string(format.samplesPerSec) +
                              " Hz",
                          set);
      return nullptr;
    }
    failureLog().worked(d->pcmName);
    return std::make_unique<AlsaStream>(pcm, format, d->card, d->pcmName);
  }

  bool retriesBusyDevices() const override { return true; }
  bool releaseFreesDevice() const override { return true; }
  bool initiallyBusy(int) override { return false; }

 private:
  const AlsaDevice* device(int number) const {
    if (number < 1 || number > static_cast<int>(devices_.size())) return nullptr;
    return &devices_[static_cast<std::size_t>(number - 1)];
  }

  std::vector<AlsaDevice> devices_;
};

}  // namespace

std::unique_ptr<Backend> makeAlsaBackend() { return std::make_unique<AlsaBackend>(); }

}  // namespace audio
