/*
 * Keeps a fixed grid of rows and moves files of the stream table into and out of them. A row's
 * Open or Close reaches the view as a notification that does not name the row: the row's panel
 * raises its requestPending flag first, and pendingRow finds the row by that flag. A load lets go
 * of the row's old file, then binds a new source and brings it in line with mute, solo and Loop
 * Mode. Which row is soloed is read from the latched S buttons, so a latch has to be right before
 * the mutes are worked out from it.
 */
#include "ui/multitrack/MultitrackPort.h"

#include "engine/AudioSource.h"
#include "engine/FilterManager.h"
#include "engine/StreamTable.h"
#include "platform/base/IException.h"
#include "platform/base/IMessageBox.h"
#include "platform/os/CriticalSection.h"
#include "resources/ResourceIds.h"
#include "resources/StringTable.h"
#include "ui/frame/Orvella.h"
#include "ui/workspace/SharedViews.h"

namespace {

// The rows stay this much narrower than the visible area.
constexpr long kRowMargin = 5;

std::string emptyTitle(int row) { return "Track " + std::to_string(row + 1); }

// The file's name after its folder.
std::string titleOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void showNoStreams(IWindow* owner) {
  try {
    IMessageBox box(owner);
    box.show(resources::loadString(ids::text::kNoStreams), IMessageBox::Icon::error, IMessageBox::Buttons::ok);
  } catch (const IException&) {
    // Nothing more to tell the user than the box would have.
  }
}

}  // namespace

MultitrackPort::MultitrackPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle,
                               IStyle style)
    : IViewPort(id, parent, owner, rectangle, style), rowCanvas_(ids::window::kRowCanvas, this, this) {
  for (int i = 0; i < kRows; ++i) {
    // The ids run on from kFirstTrackStrip in row order; rowOf subtracts that base to get the row
    // back.
    auto* strip = new TrackStrip(ids::window::kFirstTrackStrip + i, &rowCanvas_, &rowCanvas_);
    strips_[i] = strip;
    strip->setTitle(emptyTitle(i));
    strip->enableNotification();
    rowCanvas_.addToCell(strip, 1, static_cast<unsigned long>(i + 1));
    // Two notifiers for each row: the panel sends openId and closeId, while S sends its click,
    // which the panel itself does not observe.
    handleNotificationsFor(strip->sourceSettings());
    handleNotificationsFor(strip->sourceSettings().soloButton());
  }
  rowCanvas_.setColumnWidth(1, IMultiCellCanvas::defaultCell().width(), true);
  IResizeHandler::handleEventsFor(this);
  enableNotification();
  rowCanvas_.enableNotification();
}

MultitrackPort::~MultitrackPort() {
  IResizeHandler::stopHandlingEventsFor(this);
  // The view stops observing a button and a panel before it deletes the strip they belong to. The
  // strips go while rowCanvas_, their parent, still exists, since members are destroyed only after
  // this body.
  for (TrackStrip*& strip : strips_) {
    stopHandlingNotificationsFor(strip->sourceSettings().soloButton());
    stopHandlingNotificationsFor(strip->sourceSettings());
    delete strip;
    strip = nullptr;
  }
}

std::int32_t MultitrackPort::anyEmpty() const {
  for (const TrackStrip* strip : strips_)
    if (strip->isEmpty()) return 1;
  return 0;
}

int MultitrackPort::loadFirstEmpty(AudioFile* file, int slot) {
  for (int row = 0; row < kRows; ++row)
    if (strips_[row]->isEmpty()) return loadInto(row, file, slot);
  return -1;
}

int MultitrackPort::loadInto(int row, AudioFile* file, int slot) {
  // A full table gives no file and slot -1; nothing of the row changes then.
  if (!file || row < 0 || row >= kRows || slot < 0 || slot >= StreamTable::kSlots) return -1;
  TrackStrip& strip = *strips_[row];
  AudioView& view = strip.audioView();
  if (view.slot() >= 0) {
    // The file shown so far leaves the table, as the row's reset does it.
    if (AudioSource* source = strip.sourceSettings().source()) {
      // The mixer runs meanwhile, so the stop is made under the critical section; the guard ends
      // with this block, before the view and the table are touched.
      os::CritSecGuard guard;
      source->stop();
    }
    // The slot is noted before the reset and released after it, so the view has let go of the file
    // by the time the table does.
    const int previous = view.slot();
    view.reset();
    StreamTable::instance()->releaseFile(previous);
  }
  view.reset();
  view.setAudio(file, slot);
  strip.setTitle(titleOf(file->fileName()));
  strip.setEmpty(0);
  strip.fitView();
  AudioSource* source = StreamTable::instance()->allocSource(file);
  // The source may be null; the panel then ignores its controls. Binding leaves M as it was, so a
  // mute latched earlier holds for the new file too.
  strip.sourceSettings().bindSource(source);
  // The new file plays as the row's buttons show: muted under its own M or
  // another row's solo.
  if (source && rowMuted(row)) source->setMuted(1);
  // Has to follow the binding, because it reaches each source through the row's panel.
  followLoopMode();
  return 0;
}

void MultitrackPort::followLoopMode() {
  if (!sharedMenuBar || !sharedMenuBar->isItemChecked(ids::command::kOptionsLoopMode)) return;
  // Set, not toggled: the rows loaded before already loop.
  for (TrackStrip* strip : strips_)
    if (AudioSource* source = strip->sourceSettings().source(); source && !source->loop()) source->toggleLoop();
}

void MultitrackPort::resetAll() {
  for (int row = 0; row < kRows; ++row) {
    emptyRow(row);
    strips_[row]->setTitle(emptyTitle(row));
  }
}

void MultitrackPort::emptyRow(int row) {
  ICustomButton& soloButton = strips_[row]->sourceSettings().soloButton();
  // A row emptied while soloed would leave the 31 others muted and disabled.
  if (soloButton.isLatched()) {
    // Unlatched before solo runs: with this S still latched, otherRowSoloed would count it and
    // rowMuted would keep the other rows silent.
    soloButton.unlatch();
    solo(row, false);
  }
  strips_[row]->reset();
}

bool MultitrackPort::otherRowSoloed(int row) const {
  for (int j = 0; j < kRows; ++j)
    if (j != row && strips_[j]->sourceSettings().soloButton().isLatched()) return true;
  return false;
}

int MultitrackPort::rowOf(const IWindow& strip) const {
  // Signed arithmetic makes an id below the base negative instead of a huge number. Base + 31
  // gives row 31, base + 32 gives -1. The pointer comparison turns away another window that
  // happens to bear an id of the range.
  const long row = static_cast<long>(strip.id()) - static_cast<long>(ids::window::kFirstTrackStrip);
  return row >= 0 && row < kRows && strips_[row] == &strip ? static_cast<int>(row) : -1;
}

bool MultitrackPort::rowMuted(int row) const {
  return strips_[row]->sourceSettings().muteButton().isLatched() || otherRowSoloed(row);
}

void MultitrackPort::solo(int row, bool latched) {
  // Row `row` itself is skipped, so its own M still decides for it. With S latched on row 2 the
  // others are muted and disabled; after the release row 5 stays silent if its M is latched.
  for (int j = 0; j < kRows; ++j) {
    if (j == row) continue;
    // Released, each row goes back to what its own M shows.
    if (AudioSource* source = strips_[j]->sourceSettings().source()) source->setMuted(latched || rowMuted(j) ? 1 : 0);
    strips_[j]->enable(!latched);
  }
}

bool MultitrackPort::windowResize(IResizeEvent& event) {
  // Only the width follows the window. At a new width of 805 and a strip minimum of 60 the rows
  // become 800 wide and 32 * 60 = 1920 high, whatever the window's height.
  const ISize rows(event.newSize().width() - kRowMargin, kRows * strips_[0]->minimumSize().height());
  rowCanvas_.sizeTo(rows);
  // The port scrolls over the rows' new size at its next layout.
  setViewWindowSize(rows);
  for (TrackStrip* strip : strips_) strip->audioView().invalidate();
  return true;
}

int MultitrackPort::pendingRow() {
  for (int row = 0; row < kRows; ++row) {
    SourceSettings& settings = strips_[row]->sourceSettings();
    if (settings.requestPending) {
      // Cleared as it is found, so one request is served once. With several flags raised the
      // lowest row goes first.
      settings.requestPending = 0;
      return row;
    }
  }
  return -1;
}

void MultitrackPort::open() {
  const int row = pendingRow();
  if (row < 0 || !sharedFilterManager) return;
  StreamTable* table = StreamTable::instance();
  // The panel ran its file dialog on the same shared filter manager just before it sent openId, so
  // the choice is read from there.
  const int slot = table->openFile(sharedFilterManager->currentFile, sharedFilterManager->currentModule, 0);
  if (slot < 0 || loadInto(row, table->fileAt(slot), slot) != 0) {
    // loadInto refuses before it changes the row, so the slot just opened has no user and is given
    // back here.
    if (slot >= 0) table->releaseFile(slot);
    showNoStreams(owner());
  }
}

void MultitrackPort::close() {
  const int row = pendingRow();
  if (row < 0) return;
  emptyRow(row);
  strips_[row]->setTitle(emptyTitle(row));
}

IObserver& MultitrackPort::dispatchNotificationEvent(const INotificationEvent& event) {
  const INotificationId id = event.notificationId();
  if (id == IButton::buttonClickId) {
    const auto* button = dynamic_cast<const ICustomButton*>(&event.notifier());
    // The row is found by climbing from the button to its panel and on to the strip; a click from
    // anywhere else ends in a null or in -1 and is ignored.
    const IWindow* panel = button ? button->parent() : nullptr;
    const IWindow* strip = panel ? panel->parent() : nullptr;
    const int row = strip ? rowOf(*strip) : -1;
    if (row >= 0) solo(row, button->isLatched());
  } else if (id == SourceSettings::openId) {
    open();
  } else if (id == SourceSettings::closeId) {
    close();
  }
  return *this;
}
