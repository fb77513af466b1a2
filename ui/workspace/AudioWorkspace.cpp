#include "ui/workspace/AudioWorkspace.h"

#include "engine/AudioFile.h"
#include "engine/AudioMix.h"
#include "engine/DeviceInstance.h"
#include "engine/FilterManager.h"
#include "engine/RecordingFormat.h"
#include "engine/StreamTable.h"
#include "platform/base/IException.h"
#include "platform/base/IMessageBox.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IMenu.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "ui/Look.h"
#include "ui/recording/RecordingWindow.h"
#include "ui/waveform/AudioView.h"
#include "ui/workspace/SharedViews.h"

namespace {

// A failed open leaves the format empty (the table does not look at the
// open's result), and nothing can be read or played from such a file.
bool opened(const AudioFile& file) { return file.channels() > 0 && file.sampleRate() > 0; }

}  // namespace

AudioWorkspace::AudioWorkspace(IFrameWindow* parent, IWindow* owner)
    : audioPort_(ids::window::kAudioPort, parent, parent),
      wavePanel_(ids::window::kWavePanel, &audioPort_, &audioPort_),
      multitrackPort_(ids::window::kMultitrackPort, parent, parent),
      controlCanvas_(ids::window::kControlCanvas, parent, parent),
      infoBar_(ids::window::kInfoBar, parent, parent),
      parentWindow_(parent),
      ownerWindow_(owner) {
  parentWindow_->setClient(&audioPort_);
  // Shown only as the client: until then it would lie over the waveform view.
  multitrackPort_.hide();
  audioPort_.setViewWindow(wavePanel_);
  mode_ = ViewKind::waveform;
  controlCanvas_.enableNotification();
  controlConnection_ = std::make_unique<ControlConnection>(&controlCanvas_, this);
  controlConnection_->handleNotificationsFor(controlCanvas_);
  scrollConnection_ = std::make_unique<ScrollConnection>(&audioPort_, this);
  scrollConnection_->handleNotificationsFor(audioPort_);
  currentMode_ = &waveformMode_;
  sharedMultitrackPort = &multitrackPort_;
  sharedAudioView = &wavePanel_.audioView();
  sharedAudioPort = &audioPort_;
  sharedInfoBar = &infoBar_;
  sharedControlCanvas = &controlCanvas_;
  lowDiskWarned_ = 0;
  if (AudioMix* engine = AudioMix::instance()) engine->setNotifyWindow(this);
  handleEventsFor(this);
}

AudioWorkspace::~AudioWorkspace() {
  // The engine posts to this window from its threads: it stops first.
  if (AudioMix* engine = AudioMix::instance()) engine->setNotifyWindow(nullptr);
  stopHandlingEventsFor(this);
  stopHandlingNotificationsFor(wavePanel_.audioView());
  controlCanvas_.disableNotification();
  controlConnection_->stopHandlingNotificationsFor(controlCanvas_);
  controlConnection_.reset();
  scrollConnection_->stopHandlingNotificationsFor(audioPort_);
  scrollConnection_.reset();
  // The connection holds the instance it observes; the engine's reset keeps
  // that current, so no freed instance is touched here.
  if (deviceConnection_) {
    deviceConnection_->stopObserving();
    deviceConnection_.reset();
  }
  // The record thread writes into a file of the table: the take ends (and
  // stays on disk) before the table closes its files.
  if (AudioMix* engine = AudioMix::instance(); engine && engine->isRecording()) engine->stopRecording();
  // The views stop their renders before the table closes the files they read.
  wavePanel_.audioView().reset();
  multitrackPort_.resetAll();
  delete StreamTable::instance();
}

void AudioWorkspace::restoreSettings(IProfile* profile) {
  infoBar_.restore(profile);
  infoBar_.setFont(look::dialogFont());
  infoBar_.setBackgroundColor(IColor::paleGray());
  parentWindow_->addExtension(&infoBar_, IFrameWindow::belowClient, infoBar_.minimumSize().height(),
                              IFrameWindow::thinLine);
  parentWindow_->addExtension(&controlCanvas_, IFrameWindow::belowClient, controlCanvas_.minimumSize().height());
  handleNotificationsFor(wavePanel_.audioView());
}

void AudioWorkspace::showMessage(unsigned long textId, bool warning) {
  IMessageBox box(parentWindow_);
  if (warning)
    box.show(resources::loadString(textId), IMessageBox::Icon::warning, IMessageBox::Buttons::enterCancel);
  else
    box.show(resources::loadString(textId), IMessageBox::Icon::error, IMessageBox::Buttons::ok);
}

void AudioWorkspace::resetWaveformView() {
  audioPort_.resetScroll();
  wavePanel_.audioView().reset();
  infoBar_.clearFields();
  controlCanvas_.clearView();
}

void AudioWorkspace::showSlot(int slot) {
  StreamTable* table = StreamTable::instance();
  if (AudioFile* file = table->fileAt(slot)) wavePanel_.audioView().setAudio(file, slot);
}

void AudioWorkspace::watchPlayDevice() {
  if (deviceConnection_) return;
  AudioMix* engine = AudioMix::instance();
  DeviceInstance* device = engine ? playbackInstance(engine->playDevice()) : nullptr;
  if (!device) return;  // the next Play tries again
  deviceConnection_ = std::make_unique<DeviceConnection>(device, this);
  deviceConnection_->observe();
}

void AudioWorkspace::record(TransportCode& code, bool& ended) {
  ended = true;
  AudioMix* engine = AudioMix::instance();
  // A second take would strand the first: Record while recording does nothing.
  if (!engine || engine->isRecording()) return;
  if (mode_ == ViewKind::multitrack) code = TransportCode::Play;
  RecordingFormat format;
  {
    std::unique_ptr<RecordingWindow> dialog = std::make_unique<RecordingWindow>(
        ids::window::kRecordingWindow, IWindow::desktopWindow(), ownerWindow_, &format);
    if (dialog->showModally() == 0) return;
  }
  StreamTable* table = StreamTable::instance();
  AudioFile* target = table->takeFreeFile();
  if (!target) {
    showMessage(ids::text::kNoStreams);
    return;
  }
  target->setModule(sharedFilterManager ? sharedFilterManager->currentModule : lastModule_);
  if (engine->startRecording(format, target) != 0) {
    // Nothing records: the slot goes back and the transport stays as a
    // cancelled dialog leaves it.
    table->releaseFile(table->indexOf(target));
    showMessage(ids::text::kRecordingNotStarted);
    return;
  }
  ended = false;
}

int AudioWorkspace::transport(TransportCode code) {
  struct Inside {
    bool& flag;
    const bool outer = !flag;
    explicit Inside(bool& f) : flag(f) { flag = true; }
    ~Inside() {
      if (outer) flag = false;
    }
  } inside(inTransport_);
  return runTransport(code);
}

int AudioWorkspace::runTransport(TransportCode code) {
  StreamTable* table = StreamTable::instance();
  AudioMix* engine = AudioMix::instance();
  switch (code) {
    case TransportCode::Stop:
      controlCanvas_.showStopped();
      lowDiskWarned_ = 0;
      if (engine && engine->isRecording()) {
        engine->stopRecording();
        AudioFile* take = engine->recordTarget();
        if (mode_ == ViewKind::waveform) {
          // The view stops and waits for its render before its file closes.
          const int shown = wavePanel_.audioView().slot();
          resetWaveformView();
          if (shown >= 0) table->releaseFile(shown);
          showSlot(table->indexOf(take));
        } else if (take) {
          // The take stays on disk; its slot is free for the next file.
          table->releaseFile(table->indexOf(take));
        }
      }
      break;
    case TransportCode::Pause:
      if (engine) engine->togglePause();
      return 0;
    case TransportCode::Rewind:
      controlCanvas_.reset();
      break;
    case TransportCode::Record: {
      bool ended = true;
      record(code, ended);
      if (ended) return 0;
      break;
    }
    default:
      break;
  }

  controlCanvas_.showTransportState(code);
  if (code == TransportCode::Play) {
    if (engine) engine->stopPlayback(StopNotice::silent, DeviceRelease::keep);
    watchPlayDevice();
  }
  currentMode()->transport(code);
  if (code == TransportCode::Play && engine) {
    if (engine->startPlayback() != 0) {
      // The engine refused (its device could not be set up): no end of
      // playback will come, so the controls go back to stopped now.
      showMessage(ids::text::kPlaybackNotStarted);
      controlCanvas_.showStopped();
      currentMode()->transport(TransportCode::Stop);
    }
  } else if (code == TransportCode::Stop && engine) {
    engine->stopPlayback(StopNotice::silent, DeviceRelease::release);
  }
  return 0;
}

// The take could not be written further: it ends as Stop ends it, kept as
// far as it went, and the user learns why. A Stop that came first has ended
// it already; a post from an earlier take finds the running one unharmed.
void AudioWorkspace::recordingWriteFailed(RecordWriteFailure failure) {
  AudioMix* engine = AudioMix::instance();
  if (engine && engine->isRecording()) {
    if (engine->recordWriteFailure() == RecordWriteFailure::none) return;
    transport(TransportCode::Stop);
  }
  showMessage(failure == RecordWriteFailure::diskFull ? ids::text::kRecordingStoppedDiskFull
                                                      : ids::text::kRecordingStoppedWriteFailed);
}

int AudioWorkspace::openIntoTable(const std::string& name, os::ModuleHandle module, int withSource) {
  StreamTable* table = StreamTable::instance();
  const int slot = table->openFile(name, module, withSource);
  if (slot < 0) {
    showMessage(ids::text::kNoStreams);
    return -1;
  }
  if (!opened(*table->fileAt(slot))) {
    table->releaseFile(slot);
    showMessage(ids::text::kFileNotUnderstood);
    return -1;
  }
  return slot;
}

int AudioWorkspace::openFile(const std::string& name, os::ModuleHandle module) {
  lastModule_ = module;
  StreamTable* table = StreamTable::instance();
  if (mode_ == ViewKind::waveform) {
    transport(TransportCode::Stop);
    const int shown = wavePanel_.audioView().slot();
    // The view stops and waits for its render before its file closes.
    resetWaveformView();
    if (shown >= 0) table->releaseFile(shown);
    const int slot = openIntoTable(name, module, 1);
    if (slot < 0) return -1;
    showSlot(slot);
  } else {
    if (!multitrackPort_.anyEmpty()) {
      showMessage(ids::text::kNoTrack);
      return -1;
    }
    const int slot = openIntoTable(name, module, 0);
    if (slot < 0) return -1;
    // The rows follow Loop Mode as they are loaded: every loaded row loops, the new one too.
    multitrackPort_.loadFirstEmpty(table->fileAt(slot), slot);
    return 0;
  }
  IMenuBar* menu = parentWindow_->menuBar();
  if (menu && menu->isItemChecked(ids::command::kOptionsLoopMode)) transport(TransportCode::LoopToggle);
  return 0;
}

void AudioWorkspace::closeFile() {
  AudioMix* engine = AudioMix::instance();
  if (engine && engine->isPlaying()) engine->stopPlayback(StopNotice::silent, DeviceRelease::release);
  if (mode_ == ViewKind::waveform) {
    AudioView& view = wavePanel_.audioView();
    const int shown = view.slot();
    view.reset();
    StreamTable::instance()->releaseFile(shown);
    view.invalidate();
    audioPort_.resetScroll();
  } else {
    multitrackPort_.resetAll();
  }
  controlCanvas_.clearView();
  infoBar_.clearFields();
  lowDiskWarned_ = 0;
  infoBar_.resetMeter();
}

void AudioWorkspace::setMode(ViewKind mode) {
  mode_ = mode;
  if (mode == ViewKind::waveform) {
    parentWindow_->setClient(&audioPort_);
    currentMode_ = &waveformMode_;
    waveformMode_.setActive(1);
    multitrackMode_.setActive(0);
  } else if (mode == ViewKind::multitrack) {
    parentWindow_->setClient(&multitrackPort_);
    currentMode_ = &multitrackMode_;
    multitrackMode_.setActive(1);
    waveformMode_.setActive(0);
  } else if (mode == ViewKind::sequence) {
    setMode(ViewKind::waveform);
  }
}

void AudioWorkspace::toggleMode() {
  setMode(mode_ == ViewKind::waveform     ? ViewKind::multitrack
          : mode_ == ViewKind::multitrack ? ViewKind::sequence
                                          : ViewKind::waveform);
}

int AudioWorkspace::command(unsigned long id) { return currentMode()->command(id); }

int AudioWorkspace::notify(INotificationId id) { return currentMode()->notify(id); }

IObserver& AudioWorkspace::dispatchNotificationEvent(const INotificationEvent& event) {
  // The engine's reset (window thread) ended any playback: the transport
  // goes idle as after Stop, so the canvas and the mode agree with the
  // engine and the next Play starts as from a stop. A reset that a Stop's
  // end of recording ran is already inside that Stop.
  if (event.notificationId() == AudioMix::devicesOpenedId && !inTransport_) transport(TransportCode::Stop);
  notify(event.notificationId());
  return *this;
}

bool AudioWorkspace::command(ICommandEvent& event) { return handleEngineCommand(event); }

bool AudioWorkspace::handleEngineCommand(ICommandEvent& event) {
  const unsigned long id = event.commandId() & 0xffff;
  if (id == ids::command::kPlaybackEnded) {
    transport(TransportCode::Stop);
  } else if (id == ids::command::kDriveSpaceLow && lowDiskWarned_ == 0) {
    // Set before the box: the posts that arrive while it shows find it set.
    lowDiskWarned_ = 1;
    showMessage(ids::text::kDriveSpaceLow, true);
  } else if (id == ids::command::kRecordingWriteFailed) {
    recordingWriteFailed(static_cast<RecordWriteFailure>(event.parameter2().asUnsignedLong()));
  }
  return true;
}
