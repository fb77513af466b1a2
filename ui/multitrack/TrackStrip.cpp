#include "ui/multitrack/TrackStrip.h"

#include "engine/AudioSource.h"
#include "engine/StreamTable.h"
#include "platform/os/CriticalSection.h"
#include "resources/ResourceIds.h"
#include "ui/Look.h"

namespace {

constexpr ISize kStripSize(175, 70);

}  // namespace

TrackStrip::TrackStrip(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IMultiCellCanvas(id, parent, owner, rectangle, style),
      view_(ids::window::kTrackView, this, this),
      settings_(ids::window::kTrackPanel, this, this) {
  setFont(look::smallFont());
  setBackgroundColor(look::kStripBlue);
  setMinimumSize(kStripSize);
  addToCell(&settings_, 1, 1);
  addToCell(&view_, 2, 1, 2, 1);
  setColumnWidth(3, defaultCell().width(), true);
  enableNotification();
}

TrackStrip::~TrackStrip() = default;

void TrackStrip::fitView() { view_.fitWindow(); }

void TrackStrip::reset() {
  setTitle("");
  // The mixer and the read-ahead thread test the source's activity inside
  // the engine's lock; stopped there first, neither touches its clone again.
  if (AudioSource* source = settings_.source()) {
    os::CritSecGuard guard;
    source->stop();
  }
  // The view's render reads through a clone of the file: ended and waited
  // for before the table closes the file's clones.
  const int slot = view_.slot();
  view_.reset();
  StreamTable::instance()->releaseFile(slot);
  view_.invalidate();
  empty_ = 1;
  // The released source may go to another file; the row must not hold it.
  settings_.bindSource(nullptr);
}
