#pragma once

#include "platform/base/IHandlers.h"
#include "platform/ui/ICanvas.h"
#include "ui/multitrack/SourceSettings.h"
#include "ui/multitrack/TrackView.h"

#include <cstdint>
#include <string>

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
