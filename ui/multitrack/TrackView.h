#pragma once

#include "ui/waveform/AudioView.h"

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
