// Mixes 1 to 32 files through the real playback engine on the virtual card,
// running as fast as the engine goes, and reports how many seconds of mix
// it made per second of the process's CPU time.
//
//   mix_files [--method linear|small|large] [--interp] --out MIX.wav IN...
//
// Run it from the run folder: the filters are loaded from the current
// directory as the program loads them. MIX.wav receives every played buffer
// as the engine handed it over (16-bit stereo 44,100 Hz).

#include "engine/AudioMix.h"
#include "engine/AudioSource.h"
#include "engine/FilterManager.h"
#include "engine/Resampler.h"
#include "engine/SharedProfile.h"
#include "engine/StreamTable.h"
#include "filters/FilterInterface.h"
#include "platform/os/Module.h"
#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/IProfile.h"
#include "platform/base/MessageQueue.h"

#include <ctime>
#include <sndfile.h>
#include <filesystem>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned long kPlaybackEnded = 5000;

// Hears the engine's command 5000 on this thread.
class EndWindow : public IObjectWindow, public IHandler {
 public:
  EndWindow() { handleEventsFor(this); }
  ~EndWindow() override { stopHandlingEventsFor(this); }
  bool dispatchHandlerEvent(IEvent& event) override {
    if (event.eventId() == WM_COMMAND && event.parameter1().number1() == kPlaybackEnded) ended = true;
    return true;
  }
  bool ended = false;
};

int usage(const char* message) {
  std::fprintf(stderr, "mix_files: %s\nusage: mix_files [--method linear|small|large] [--interp] --out MIX.wav IN...\n",
               message);
  return 2;
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool hasFilterFiles() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error))
    if (entry.path().extension() == ".fil") return true;
  return false;
}

// libsndfile's reason for refusing a file, the library the default filter
// reads with; empty when it reads the file.
std::string libraryReason(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  SF_INFO info{};
  SNDFILE* file = sf_open(name.c_str(), SFM_READ, &info);
  if (!file) return sf_strerror(nullptr);
  sf_close(file);
  return "";
}

// Prints "mix_files: <what>", with the library's reason when it has one.
void reportFile(const char* what, const std::string& name) {
  const std::string reason = libraryReason(name);
  std::fprintf(stderr, "mix_files: %s %s%s%s\n", what, name.c_str(), reason.empty() ? "" : ": ", reason.c_str());
}

os::ModuleHandle moduleFor(const FilterManager& filters, const std::string& name) {
  for (os::ModuleHandle module : filters.modules) {
    void* address = nullptr;
    if (os::queryProcAddr(module, "understandsFileFormat", &address) != 0) continue;
    if (reinterpret_cast<understandsFileFormat_t>(address)(name.c_str()) == 1) return module;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::string method = "linear";
  bool interpolate = false;
  std::string out;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if (arg == "--method" && i + 1 < argc) {
      method = argv[++i];
      if (method != "linear" && method != "small" && method != "large") return usage("unknown method");
    } else if (arg == "--interp") {
      interpolate = true;
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg.rfind("--", 0) == 0) {
      return usage(("unknown option " + arg).c_str());
    } else {
      inputs.push_back(arg);
    }
  }
  if (out.empty()) return usage("no --out file");
  if (inputs.empty() || inputs.size() > StreamTable::kSlots) return usage("give 1 to 32 input files");
  if (!hasFilterFiles()) return usage("no *.fil filter in the current directory (run from the run folder)");
  {
    // The capture writes nothing and says nothing when it cannot make the
    // file, so the folder is checked before any mixing.
    const std::filesystem::path folder = std::filesystem::path(out).parent_path();
    const std::string shown = folder.empty() ? "." : folder.string();
    std::error_code error;
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error)) {
      std::fprintf(stderr, "mix_files: cannot write %s: the folder %s does not exist\n", out.c_str(), shown.c_str());
      return 1;
    }
    if (access(shown.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "mix_files: cannot write %s: %s: %s\n", out.c_str(), shown.c_str(), std::strerror(errno));
      return 1;
    }
  }

  FilterManager filters;
  filters.discoverFilters(nullptr);

  // The resampling choice, in a profile of this tool's own.
  const std::string profilePath =
      (std::filesystem::temp_directory_path() / ("mix_files_" + std::to_string(getpid()) + ".ini")).string();
  std::remove(profilePath.c_str());
  IProfile profile(profilePath);
  profile.addOrReplaceElementWithKey("Filter", method == "linear" ? "I" : method == "small" ? "L" : "H",
                                     "AudioSettings");
  profile.addOrReplaceElementWithKey("FilterInterp", interpolate ? 1L : 0L, "AudioSettings");
  sharedProfile = &profile;

  setenv("ORVELLA_AUDIO", "virtual", 1);
  setenv("ORVELLA_AUDIO_PACING", "fast", 1);
  setenv("ORVELLA_AUDIO_CAPTURE", out.c_str(), 1);

  int status = 0;
  AudioMix engine;
  EndWindow window;
  StreamTable* table = StreamTable::instance();
  std::vector<int> slots;
  if (engine.init(&profile) != 0) {
    std::fprintf(stderr, "mix_files: the virtual sound card did not open\n");
    status = 1;
  }
  for (const std::string& name : inputs) {
    if (status != 0) break;
    os::ModuleHandle module = moduleFor(filters, name);
    if (!module) {
      reportFile("no filter accepts", name);
      status = 2;
      break;
    }
    const int slot = table->openFile(name, module, 1);
    AudioSource* source = slot < 0 ? nullptr : table->sourceFor(table->fileAt(slot));
    if (slot >= 0) slots.push_back(slot);
    if (!source) {
      const std::string reason = libraryReason(name);
      std::fprintf(stderr, "mix_files: %s cannot be played%s%s\n", name.c_str(), reason.empty() ? "" : ": ",
                   reason.c_str());
      status = 2;
      break;
    }
    // As the waveform mode starts a track for Play.
    source->seek(0);
    source->fill(1);
    source->play();
  }

  if (status == 0) {
    engine.setNotifyWindow(&window);
    engine.startPlayback();
    // The engine's messages to the object window, with no window system.
    while (!window.ended)
      if (!msgqueue::dispatchNext()) msgqueue::waitForMessage(1000);
    const double cpu = cpuSeconds();
    engine.shutdown();  // finishes the capture file

    SF_INFO info{};
    SNDFILE* mix = sf_open(out.c_str(), SFM_READ, &info);
    const double audioSeconds = mix && info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0.0;
    const bool written = mix != nullptr;
    if (mix) sf_close(mix);
    if (!written) {
      std::fprintf(stderr, "mix_files: no mix was written to %s: %s\n", out.c_str(), sf_strerror(nullptr));
      status = 1;
    }
    if (written)
      std::printf("tracks: %zu audio-seconds: %.3f cpu-seconds: %.3f realtime-factor: %.1f loop: %s\n",
                  inputs.size(), audioSeconds, cpu, cpu > 0 ? audioSeconds / cpu : 0.0, Resampler::vectorUnit());
  }
  engine.shutdown();
  for (int slot : slots) table->releaseFile(slot);
  sharedProfile = nullptr;
  std::remove(profilePath.c_str());
  return status;
}
