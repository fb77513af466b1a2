#pragma once

#include "engine/FilterManager.h"
#include "platform/base/IHandler.h"
#include "platform/base/IHandlers.h"
#include "platform/base/INotifier.h"
#include "platform/base/IObserver.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IMenu.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class AudioMix;
class AudioWorkspace;
class FrameCommandConnection;
class IProfile;
class MainToolBar;
class ToolBarConnection;

// The menu bar of the main frame, set once by its constructor; the workspace
// reads the check mark of Loop Mode through it. None until then.
extern IMenuBar* sharedMenuBar;

// The main frame: owner of the engine, the workspace, the filter manager,
// the profile "orvmain.ini" of the current directory, the tool bar, the
// accelerator table and the thread pool. Window thread.
class Orvella : public IFrameWindow, public IFrameHandler, public ICommandHandler {
 public:
  static const INotificationId readyId;  // "Orvella::readyId", raised by initializePart
  static constexpr int kHistorySlots = 10;

  static IStyle defaultStyle();
  static IRectangle defaultFramingSpec();
  static std::string defaultTitle();

  Orvella(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = defaultFramingSpec(),
          IStyle style = defaultStyle(), const std::string& title = defaultTitle());
  ~Orvella() override;

  virtual void initializePart();

  // 0 once the file is open; -1 when no filter took it, the dialog was
  // cancelled or the workspace could not open it.
  int openFileByName(const std::string& name);
  int openFile();
  void newDocument();
  int closeFile();
  int queryExit();
  // Ends the program without asking (a signal to end it): a recording stops
  // and its take stays, playback stops, the placement and the history are
  // written as the exit check writes them, and every loop of the window
  // thread ends, a box or dialog showing included. The frame stays open; its
  // run's owner deletes it once the loops are left. A closed frame: nothing.
  void endProgram();

  const std::array<std::string, kHistorySlots>& fileHistory() const { return history; }
  AudioWorkspace* audioWorkspace() const { return workspace.get(); }
  MainToolBar* mainToolBar() const { return toolBar.get(); }
  AudioMix* audioEngine() const { return audioMix.get(); }
  FilterManager& filters() { return filterManager; }
  IProfile* settingsProfile() const { return profile.get(); }
  IMenuBar& mainMenu() { return *menuBar; }

 protected:
  bool activated(IFrameEvent& event) override;
  bool systemCommand(ICommandEvent& event) override;

 private:
  int makeConnections();
  void restoreWindowPlacement();
  void loadFileHistory();
  void createAccelerator();
  void initAudioEngine(IProfile* settings);
  void discoverFilters();
  void addToFileHistory();
  void saveFileHistory();
  // A file the filter manager accepted, handed to the workspace; -1 when it
  // refused it (and said why).
  int openAccepted(const std::string& name);
  void savePlacementAndHistory();
  void showMessage(unsigned long textId);
  // The destruction's order, also for a construction that failed halfway.
  void tearDown();

  std::array<std::string, kHistorySlots> history;
  std::unique_ptr<IMenuBar> menuBar;
  std::unique_ptr<AudioWorkspace> workspace;
  std::unique_ptr<MainToolBar> toolBar;
  std::unique_ptr<AudioMix> audioMix;
  FilterManager filterManager;
  std::unique_ptr<IAccelerator> accelerator;
  std::unique_ptr<FrameCommandConnection> commandConnection;
  std::unique_ptr<ToolBarConnection> toolBarConnection;
  std::unique_ptr<IProfile> profile;
  bool observingEngine_ = false;
};

// Start-up's construction with its Retry/Cancel box: `build` makes and
// initialises one frame; a class-library exception shows its text (owned by
// the desktop, no icon). Retry builds again, once what the failed attempt
// built is gone; Cancel gives none.
Orvella* constructMainFrame(const std::function<Orvella*()>& build);
Orvella* buildMainFrame();

// The program's run once its folder is the current directory: the resources
// registered with the window layer, the main frame built (Retry/Cancel),
// shown and run until it closes. Returns when the run has ended, the frame
// deleted. `shown`, if given, is called with the frame once it shows, before
// the run begins. SIGTERM, SIGINT and SIGHUP end the run meanwhile as
// Orvella::endProgram does; before the frame is built they end it once
// start-up is through, and after the run they have their default actions.
void runMainFrame(const std::function<void(Orvella&)>& shown = {});

// The folder that holds the running program (from /proc/self/exe), empty
// when it cannot be told.
std::string programFolder();
