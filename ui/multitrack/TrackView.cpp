/*
 * Keeps the visible rectangle equal to the window, refitting after the base class has handled a
 * resize.
 */
#include "ui/multitrack/TrackView.h"

void TrackView::fitWindow() {
  const ISize window = size();
  setVisibleRect(IRectangle(0, 0, window.width(), window.height()));
}

bool TrackView::windowResize(IResizeEvent& event) {
  AudioView::windowResize(event);
  if (file() && event.newSize() != event.oldSize()) fitWindow();
  return true;
}
