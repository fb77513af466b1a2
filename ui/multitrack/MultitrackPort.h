#pragma once

#include "platform/base/IHandlers.h"
#include "platform/base/IObserver.h"
#include "platform/ui/ICanvas.h"
#include "platform/ui/IViewPort.h"
#include "ui/multitrack/TrackStrip.h"

#include <array>
#include <memory>
#include <string>

class AudioFile;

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
