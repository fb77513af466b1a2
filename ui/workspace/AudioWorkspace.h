#pragma once

#include "engine/TransportCode.h"
#include "platform/base/IHandler.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/IObserver.h"
#include "platform/os/Module.h"
#include "ui/controls/ControlCanvas.h"
#include "ui/controls/InfoBar.h"
#include "ui/multitrack/MultitrackPort.h"
#include "ui/waveform/AudioPort.h"
#include "ui/waveform/WavePanel.h"
#include "ui/workspace/ControlConnection.h"
#include "ui/workspace/DeviceConnection.h"
#include "ui/workspace/MultitrackMode.h"
#include "ui/workspace/ScrollConnection.h"
#include "ui/workspace/ViewKind.h"
#include "ui/workspace/ViewMode.h"
#include "ui/workspace/WaveformMode.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class AudioWorkspace;
enum class RecordWriteFailure : std::uintptr_t;
class DeviceInstance;
class IFrameWindow;
class IProfile;

// The controller between the main frame and the engine: it owns the two
// views, the control canvas and the info bar, hands each transport code,
// view command and view event to the view mode shown, drives the engine and
// the open-file table, and takes the engine's posted commands (playback
// ended, drive space low) on an object window of its own.
//
// Threads: window thread; only notify may be called on the audio thread,
// with AudioMix::timeId, which both modes ignore.
class AudioWorkspace : public ViewMode, public IObserver, public IObjectWindow, public ICommandHandler {
 public:
  // parent: the frame whose client the shown view becomes; owner: the owner
  // of the recording dialog. Message boxes are owned by the parent.
  AudioWorkspace(IFrameWindow* parent, IWindow* owner);
  ~AudioWorkspace() override;

  // The info bar's layout from the profile, then the info bar and the
  // control canvas under the client; observes the main view. Once.
  void restoreSettings(IProfile* profile);

  int command(unsigned long id) override;
  int notify(INotificationId id) override;
  int transport(TransportCode code) override;

  // The file shown (waveform view) or loaded into the first empty row: 0;
  // -1, with the message shown, when it could not be (no free track, no
  // free slot, a file that does not open).
  int openFile(const std::string& name, os::ModuleHandle module);
  void closeFile();
  // The sequence view shows (and reads back as) the waveform view.
  void setMode(ViewKind mode);
  void toggleMode();
  ViewKind getMode() const { return mode_; }

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

  ViewMode* currentMode() const { return currentMode_.load(std::memory_order_acquire); }
  WaveformMode& waveformMode() { return waveformMode_; }
  MultitrackMode& multitrackMode() { return multitrackMode_; }
  AudioPort& audioPort() { return audioPort_; }
  WavePanel& wavePanel() { return wavePanel_; }
  MultitrackPort& multitrackPort() { return multitrackPort_; }
  ControlCanvas& controlCanvas() { return controlCanvas_; }
  InfoBar& infoBar() { return infoBar_; }
  DeviceConnection* deviceConnection() const { return deviceConnection_.get(); }
  std::int32_t lowDiskWarned() const { return lowDiskWarned_; }

 protected:
  // The engine's posts: playback ended, drive space low, the take could not
  // be written; every one handled.
  bool command(ICommandEvent& event) override;
  bool handleEngineCommand(ICommandEvent& event);

 private:
  void showMessage(unsigned long textId, bool warning = false);
  void recordingWriteFailed(RecordWriteFailure failure);
  // Opens a file into a free slot of the table; -1, with the message shown,
  // when the table is full or the file does not open.
  int openIntoTable(const std::string& name, os::ModuleHandle module, int withSource);
  // The main view emptied: scroll, view, info bar and canvas back to nothing.
  void resetWaveformView();
  // Shows the file of the slot in the main view (nothing for -1).
  void showSlot(int slot);
  void record(TransportCode& code, bool& ended);
  int runTransport(TransportCode code);
  void watchPlayDevice();

  ViewKind mode_ = ViewKind::waveform;
  AudioPort audioPort_;
  WavePanel wavePanel_;
  MultitrackPort multitrackPort_;
  ControlCanvas controlCanvas_;
  InfoBar infoBar_;
  IFrameWindow* parentWindow_;
  IWindow* ownerWindow_;
  std::unique_ptr<ControlConnection> controlConnection_;
  std::unique_ptr<ScrollConnection> scrollConnection_;
  std::unique_ptr<DeviceConnection> deviceConnection_;
  // Read on the audio thread too (the engine's time, forwarded to notify).
  std::atomic<ViewMode*> currentMode_{nullptr};
  WaveformMode waveformMode_;
  MultitrackMode multitrackMode_;
  os::ModuleHandle lastModule_ = nullptr;
  std::int32_t lowDiskWarned_ = 0;
  bool inTransport_ = false;  // window thread only
};
