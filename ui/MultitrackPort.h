#pragma once

#include "platform/base/IHandlers.h"
#include "platform/base/IObserver.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IViewPort.h"
#include "ui/AudioView.h"
#include "ui/SourceSettings.h"

#include <array>
#include <memory>
#include <string>

class AudioFile;

// A row's waveform view. Its own resize leaves the picture undefined (and
// a new width returns it to the whole-file zoom); the row's view is never
// scrolled, so a new size shows the whole window's columns again, rendered.
class TrackView : public AudioView {
 public:
  using AudioView::AudioView;
  // The visible rectangle := the whole window; renders when a file is shown.
  void fitWindow();

 protected:
  bool windowResize(IResizeEvent& event) override;
};

// One row of the multitrack view: the track panel on the left and the
// waveform view of the row's file on the right. Empty (titled "Track n")
// or holding one file of the stream table. Window thread.
class TrackStrip : public IMultiCellCanvas, public IMenuHandler, public ICommandHandler {
 public:
  TrackStrip(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
             IStyle style = IMultiCellCanvas::defaultStyle());
  ~TrackStrip() override;

  AudioView& audioView() { return view_; }
  SourceSettings& sourceSettings() { return settings_; }
  std::int32_t isEmpty() const { return empty_; }
  void setEmpty(std::int32_t empty) { empty_ = empty; }
  void setTitle(const std::string& title) { settings_.setTitle(title); }
  // The view shows its whole window's columns (and renders when it has a file).
  void fitView();
  // Empties the row: its source stopped, the view's render ended and the
  // view emptied before the file leaves the stream table; the panel unbound.
  void reset();

 private:
  TrackView view_;
  SourceSettings settings_;
  std::int32_t empty_ = 1;
};

// The multitrack view: a scrolled area over a grid of 32 rows. It loads files
// into rows, empties them, and serves the rows' Open, Close and solo. Window
// thread; muting and enabling write the sources' atomic flags while the
// mixer runs.
class MultitrackPort : public IViewPort, public IResizeHandler, public IObserver {
 public:
  static constexpr int kRows = 32;
  using Strips = std::array<TrackStrip*, kRows>;

  // The vertical scroll bar always, the horizontal one only while the rows
  // are wider than the visible area.
  static IStyle defaultStyle() { return visible | asNeededHorizontalScrollBar | alwaysVerticalScrollBar; }

  MultitrackPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                 IStyle style = defaultStyle());
  ~MultitrackPort() override;

  const Strips& strips() const { return strips_; }
  IMultiCellCanvas& rowCanvas() { return rowCanvas_; }
  std::int32_t anyEmpty() const;
  // The file of stream-table slot `slot` into the lowest-numbered empty row,
  // or into row `row`: 0, or -1 (nothing changed) with no file, a slot or
  // row outside 0-31, or no empty row.
  int loadFirstEmpty(AudioFile* file, int slot);
  int loadInto(int row, AudioFile* file, int slot);
  // Every row empty again and titled "Track n".
  void resetAll();
  // Whether row `row` is to be silent by its own panel and the others':
  // its M latched, or another row's S latched.
  bool rowMuted(int row) const;
  // With the main menu's Loop Mode checked, every loaded row's track loops.
  void followLoopMode();

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 protected:
  bool windowResize(IResizeEvent& event) override;

 private:
  int rowOf(const IWindow& strip) const;
  // The row emptied; a latched S of its own releases the solo first.
  void emptyRow(int row);
  void solo(int row, bool latched);
  bool otherRowSoloed(int row) const;
  void open();
  void close();
  int pendingRow();

  IMultiCellCanvas rowCanvas_;
  Strips strips_{};
};
