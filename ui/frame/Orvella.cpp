#include "ui/frame/Orvella.h"

#include "engine/AudioMix.h"
#include "engine/SharedProfile.h"
#include "engine/ThreadPool.h"
#include "engine/TransportCode.h"
#include "platform/base/IException.h"
#include "platform/base/IMessageBox.h"
#include "platform/base/IProfile.h"
#include "platform/base/WindowHandle.h"
#include "platform/ui/IApplication.h"
#include "platform/ui/IControls.h"
#include "resources/ResourceIds.h"
#include "resources/Resources.h"
#include "resources/StringTable.h"
#include "ui/frame/FrameCommandConnection.h"
#include "ui/frame/MainToolBar.h"
#include "ui/frame/ToolBarConnection.h"
#include "ui/settings/Settings.h"
#include "ui/workspace/AudioWorkspace.h"
#include "ui/workspace/SharedViews.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>
#include <unistd.h>

IMenuBar* sharedMenuBar = nullptr;

namespace {

// The frame of runMainFrame while it lives: a signal to end goes to it, and
// the run deletes it when a signal ended the loops with it still open.
Orvella* runningFrame = nullptr;

using namespace ids;

constexpr const char* kProfileName = "orvmain.ini";
constexpr const char* kPositionApp = "windowpos";
constexpr const char* kSizeApp = "windowsize";
constexpr const char* kHistoryApp = "File History";
constexpr long kDefaultX = 100;
constexpr long kDefaultY = 100;
constexpr long kDefaultWidth = 800;
constexpr long kDefaultHeight = 600;
constexpr int kInitialWorkers = 3;
constexpr int kMostWorkers = 5;
constexpr std::int32_t kNoSoundCard = -100;

std::string historyKey(int slot) { return "File" + std::to_string(slot + 1); }
std::string historyText(int slot, const std::string& name) { return "~" + std::to_string(slot) + " " + name; }

// Waits until the pool has no job waiting and none running, so that no
// render touches a view that is being deleted.
void drainThreadPool() {
  ThreadPool* pool = ThreadPool::instance();
  auto busy = [pool] {
    if (pool->waitingCount() > 0) return true;
    for (int i = 0, n = pool->memberCount(); i < n; ++i)
      if (ThreadPoolMember* member = pool->member(i); member && !member->isIdle()) return true;
    return false;
  };
  while (busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A rectangle of which some part lies on the desktop.
bool onDesktop(long x, long y, long width, long height) {
  const ISize desktop = IWindow::desktopWindow()->size();
  return x < desktop.width() && y < desktop.height() && x + width > 0 && y + height > 0;
}

}  // namespace

const INotificationId Orvella::readyId = "Orvella::readyId";

IStyle Orvella::defaultStyle() { return IFrameWindow::defaultStyle() | IFrameWindow::icon | IWindow::visible; }

IRectangle Orvella::defaultFramingSpec() { return IRectangle(); }

std::string Orvella::defaultTitle() { return resources::loadString(text::kProgramName); }

Orvella::Orvella(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style,
                 const std::string& title)
    : IFrameWindow(id, parent, owner, rectangle, style, title) {
  try {
    menuBar = std::make_unique<IMenuBar>(menu::kMain, this);
    profile = std::make_unique<IProfile>(kProfileName);
    audioMix = std::make_unique<AudioMix>();
    workspace = std::make_unique<AudioWorkspace>(this, this);
    toolBar = std::make_unique<MainToolBar>(window::kToolBar, this);
    sharedMenuBar = menuBar.get();
    sharedProfile = profile.get();
    sharedFilterManager = &filterManager;
    ThreadPool::instance()->init(kInitialWorkers, kMostWorkers);
    restoreWindowPlacement();
    loadFileHistory();
    createAccelerator();
    initAudioEngine(profile.get());
    discoverFilters();
    setFocus();
  } catch (...) {
    // A retry builds everything again: nothing of this attempt may stay.
    tearDown();
    throw;
  }
}

Orvella::~Orvella() { tearDown(); }

void Orvella::tearDown() {
  if (runningFrame == this) runningFrame = nullptr;
  IFrameHandler::stopHandlingEventsFor(this);
  ICommandHandler::stopHandlingEventsFor(this);
  if (commandConnection) {
    commandConnection->stopHandlingNotificationsFor(*this);
    commandConnection.reset();
  }
  if (toolBarConnection) {
    if (toolBar) toolBarConnection->stopHandlingNotificationsFor(*toolBar);
    toolBarConnection.reset();
  }
  toolBar.reset();
  if (workspace) {
    if (observingEngine_ && audioMix) workspace->stopHandlingNotificationsFor(*audioMix);
    observingEngine_ = false;
    // Renders read the views' files: none may be waiting or running when
    // the views go.
    drainThreadPool();
    workspace.reset();
  }
  if (audioMix) {
    audioMix->shutdown();
    audioMix.reset();
  }
  if (sharedProfile == profile.get()) sharedProfile = nullptr;
  profile.reset();
  delete ThreadPool::instance();
  accelerator.reset();
  if (sharedFilterManager == &filterManager) sharedFilterManager = nullptr;
  if (sharedMenuBar == menuBar.get()) sharedMenuBar = nullptr;
  // The filter modules are unloaded by the filter manager's own destructor.
}

void Orvella::initializePart() {
  makeConnections();
  notifyObservers(readyId, 0);
}

int Orvella::makeConnections() {
  enableNotification();
  commandConnection = std::make_unique<FrameCommandConnection>(this, id());
  commandConnection->enableNotification();
  commandConnection->handleNotificationsFor(*this);
  IFrameHandler::handleEventsFor(this);
  ICommandHandler::handleEventsFor(this);
  toolBarConnection = std::make_unique<ToolBarConnection>(this);
  toolBarConnection->enableNotification();
  toolBarConnection->handleNotificationsFor(*toolBar);
  return 1;
}

void Orvella::restoreWindowPlacement() {
  auto pair = [this](const char* app, const char* first, const char* second, long& a, long& b) {
    if (!profile->containsApplication(app) || !profile->containsKeyName(first, app) ||
        !profile->containsKeyName(second, app))
      return false;
    a = profile->integerWithKey(first, app);
    b = profile->integerWithKey(second, app);
    return true;
  };
  long x = kDefaultX, y = kDefaultY, width = kDefaultWidth, height = kDefaultHeight;
  // A size of nothing or a place off the screen would leave the window out
  // of reach: the default placement instead.
  if (!pair(kSizeApp, "width", "height", width, height) || width <= 0 || height <= 0) {
    width = kDefaultWidth;
    height = kDefaultHeight;
  }
  // Larger than the desktop, or with its top above it, the title and the
  // menu bar would be out of reach for good (Exit writes them back): the
  // frame fits the desktop, its top and left edges on it.
  const ISize desktop = IWindow::desktopWindow()->size();
  const bool screen = desktop.width() > 0 && desktop.height() > 0;
  const bool cutWidth = screen && width > desktop.width();
  const bool cutHeight = screen && height > desktop.height();
  if (cutWidth) width = desktop.width();
  if (cutHeight) height = desktop.height();
  if (!pair(kPositionApp, "xvalue", "yvalue", x, y) || !onDesktop(x, y, width, height)) {
    x = kDefaultX;
    y = kDefaultY;
  }
  if (screen) {
    // A size cut to the desktop's is the desktop's in that direction: the
    // whole frame on it, not its far edge hanging off.
    if (cutWidth) x = std::min(x, desktop.width() - width);
    if (cutHeight) y = std::max(0L, y);
    x = std::max(0L, x);
    y = std::min(y, desktop.height() - height);
  }
  moveTo(IPoint(x, y));
  sizeTo(ISize(width, height));
  toolBar->enableDragDrop(false);
  toolBar->enableNotification();
  menuBar->enableNotification();
  workspace->restoreSettings(profile.get());
}

void Orvella::loadFileHistory() {
  if (!profile->containsApplication(kHistoryApp)) return;
  menuBar->addSeparator(command::kFileMenu);
  for (int slot = 0; slot < kHistorySlots; ++slot) {
    if (!profile->containsKeyName(historyKey(slot), kHistoryApp)) continue;
    std::string entry = profile->elementWithKey(historyKey(slot), kHistoryApp);
    // Longer than any path: no file to open, and the item would swamp the
    // menu. The slot stays free.
    if (entry.size() >= PATH_MAX) continue;
    history[slot] = std::move(entry);
    menuBar->addText(command::kFileHistoryFirst + slot, historyText(slot, history[slot]), command::kFileMenu);
  }
}

// The history lists the newest file first, so that the oldest is the one
// that goes when all ten slots are taken. A new name takes slot 0; the
// entries before the first free slot move one place down into it (the last
// one is dropped when none is free). The stored keys keep their form.
void Orvella::addToFileHistory() {
  const std::string name = filterManager.currentFile;
  if (name.empty()) return;
  for (const std::string& entry : history)
    if (entry == name) return;
  int freeSlot = kHistorySlots;
  for (int slot = 0; slot < kHistorySlots; ++slot)
    if (history[slot].empty()) {
      freeSlot = slot;
      break;
    }
  const int last = freeSlot < kHistorySlots ? freeSlot : kHistorySlots - 1;
  for (int slot = last; slot > 0; --slot) history[slot] = history[slot - 1];
  history[0] = name;
  if (freeSlot == 0) menuBar->addSeparator(command::kFileMenu);
  for (int slot = 0; slot <= last; ++slot) {
    const unsigned long item = command::kFileHistoryFirst + slot;
    if (slot == freeSlot)
      menuBar->addText(item, historyText(slot, history[slot]), command::kFileMenu);
    else
      menuBar->setText(item, historyText(slot, history[slot]));
  }
}

void Orvella::saveFileHistory() {
  for (int slot = 0; slot < kHistorySlots; ++slot)
    if (!history[slot].empty()) profile->addOrReplaceElementWithKey(historyKey(slot), history[slot], kHistoryApp);
}

void Orvella::createAccelerator() { accelerator = std::make_unique<IAccelerator>(accelerators::kMain, this); }

void Orvella::showMessage(unsigned long textId) {
  IMessageBox(this).show(resources::loadString(textId), IMessageBox::Icon::error, IMessageBox::Buttons::ok);
}

void Orvella::initAudioEngine(IProfile* settings) {
  const std::int32_t rc = audioMix->init(settings);
  if (rc == kNoSoundCard) {
    showMessage(text::kNoSoundCards);
    postEvent(WM_CLOSE);
  } else if (rc != 0) {
    showMessage(text::kMultimediaNotInitialized);
    postEvent(WM_CLOSE);
  } else {
    workspace->handleNotificationsFor(*audioMix);
    observingEngine_ = true;
  }
}

void Orvella::discoverFilters() { filterManager.discoverFilters(this); }

int Orvella::openFileByName(const std::string& name) {
  if (filterManager.identifyFile(this, name) == -1) return -1;
  return openAccepted(name);
}

int Orvella::openFile() {
  if (filterManager.openAudioFileDialog(this) == -1) return -1;
  return openAccepted(filterManager.currentFile);
}

// The title names what is shown and the history what was opened, so both
// wait for the workspace. A refused open in the waveform view has already
// closed the file shown before it, and the title lets it go too.
int Orvella::openAccepted(const std::string& name) {
  if (workspace->openFile(name, filterManager.currentModule) == 0) {
    setTitle(resources::loadString(text::kProgramName) + " - " + name);
    addToFileHistory();
    return 0;
  }
  if (workspace->getMode() != ViewKind::multitrack && !workspace->wavePanel().audioView().file())
    setTitle(resources::loadString(text::kProgramName));
  return -1;
}

void Orvella::newDocument() {
  setTitle(resources::loadString(text::kProgramName));
  toolBar->reset();
  workspace->closeFile();
}

int Orvella::closeFile() {
  newDocument();
  return 0;
}

int Orvella::queryExit() {
  if (audioMix->isRecording()) {
    showMessage(text::kStopRecordingBeforeExit);
    return 0;
  }
  if (audioMix->isPlaying()) workspace->transport(TransportCode::Stop);
  savePlacementAndHistory();
  return 1;
}

void Orvella::savePlacementAndHistory() {
  // A profile that cannot be written (the program's folder read-only) has
  // told why; the user has chosen to exit, and exits all the same.
  try {
    const IPoint place = position();
    const ISize extent = size();
    profile->addOrReplaceElementWithKey("xvalue", place.x(), kPositionApp);
    profile->addOrReplaceElementWithKey("yvalue", place.y(), kPositionApp);
    profile->addOrReplaceElementWithKey("width", extent.width(), kSizeApp);
    profile->addOrReplaceElementWithKey("height", extent.height(), kSizeApp);
    saveFileHistory();
  } catch (const IException&) {
  }
}

void Orvella::endProgram() {
  if (isClosed()) return;
  if (audioMix && workspace) {
    // Stop ends the recording first and keeps its take, as the user's Stop does.
    if (audioMix->isRecording()) workspace->transport(TransportCode::Stop);
    if (audioMix->isPlaying()) workspace->transport(TransportCode::Stop);
  }
  if (profile) savePlacementAndHistory();
  // Not a close: the frame's destruction must not run inside a loop nested
  // in one of its own commands (a dialog showing); the run deletes it.
  IApplication::current().exit();
}

bool Orvella::systemCommand(ICommandEvent& event) {
  if ((event.commandId() & 0xffff) == SC_CLOSE) return queryExit() == 0;
  return false;
}

bool Orvella::activated(IFrameEvent&) {
  if (audioMix) audioMix->setActive(true);
  return false;
}

// --- start-up --------------------------------------------------------------

Orvella* buildMainFrame() {
  auto frame = std::make_unique<Orvella>(window::kMainFrame, IWindow::desktopWindow(), nullptr);
  frame->initializePart();
  return frame.release();
}

Orvella* constructMainFrame(const std::function<Orvella*()>& build) {
  for (;;) {
    try {
      return build();
    } catch (const IException& failure) {
      // What the attempt built is gone already (the frame's own clean-up,
      // or the build's), so a retry starts from nothing.
      const IMessageBox::Response answer =
          IMessageBox(nullptr).show(failure.text(), IMessageBox::Icon::none, IMessageBox::Buttons::retryCancel);
      if (answer != IMessageBox::retry) return nullptr;
    }
  }
}

void runMainFrame(const std::function<void(Orvella&)>& shown) {
  IApplication& application = IApplication::current();
  resources::registerWithLayer();
  application.handleEndSignals([] {
    if (runningFrame) runningFrame->endProgram();
    else IApplication::current().exit();
  });
  Orvella* frame = constructMainFrame(buildMainFrame);
  if (frame) {
    runningFrame = frame;
    frame->setAutoDeleteObject();
    frame->setExitOnClose();
    frame->show();
    if (shown) shown(*frame);
    application.run();
    // Ended by a signal, the frame is still open; every loop is left now.
    delete runningFrame;
  }
  application.handleEndSignals({});
}

std::string programFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string folder(path, static_cast<std::size_t>(length));
  const std::size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash == 0 ? 1 : slash);
}
