// The view's cursor, selection and zoom: what the mouse and the zoom
// commands change, and which frames the visible columns stand for.

#include "ui/waveform/AudioView.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

void AudioView::setVisibleRect(const IRectangle& rect) {
  visibleRect_ = rect;
  if (audioFile_) requestRender();
}

void AudioView::selectAll() {
  if (!audioFile_) return;
  selectionStart_ = 0;
  selectionEnd_ = frameCount_;
  // Announced like a selection made with the mouse, so that its times follow.
  notifyObservers(audioSelectionId, 0);
  requestRender();
}

// Stops at one frame per pixel: from 5 with a step of 8 the result is 1, not -3. When it is 1
// already, changed keeps the caller's value and zoom announces nothing.
void AudioView::zoomInStep(bool& changed) {
  if (framesPerPixel_ <= 1) return;
  framesPerPixel_ = std::max<std::int32_t>(1, framesPerPixel_ - zoomStep_);
  changed = true;
}

void AudioView::zoom(int operation) {
  const std::int32_t whole = static_cast<std::int32_t>(fullFramesPerPixel_);
  const bool hasSelection = selectionStart_ != selectionEnd_;
  bool changed = false;
  int canZoomOut = 1;
  switch (operation) {
    case zoomIn:
      zoomInStep(changed);
      break;
    case zoomOut:
      if (whole > framesPerPixel_) {
        framesPerPixel_ += zoomStep_;
        if (framesPerPixel_ >= whole) {
          framesPerPixel_ = whole;
          canZoomOut = 0;
        }
        changed = true;
      }
      break;
    case zoomOutFull:
      framesPerPixel_ = std::max<std::int32_t>(whole, 1);
      canZoomOut = 0;
      changed = true;
      break;
    case zoomSelection: {
      // The selection across the window: the smallest zoom that fits it,
      // starting at its first frame.
      if (!hasSelection || bitmapWidth_ == 0) break;
      const std::int64_t first = std::min(selectionStart_, selectionEnd_);
      const std::int64_t length = std::abs(static_cast<std::int64_t>(selectionEnd_) - selectionStart_);
      // Rounded up so that the whole selection fits: 1000 frames over 300 columns give 1299 / 300
      // = 4, while 3 would cover only 900.
      std::int64_t fit = std::max<std::int64_t>(1, (length + bitmapWidth_ - 1) / bitmapWidth_);
      if (fit >= whole) {
        fit = std::max<std::int32_t>(whole, 1);
        canZoomOut = 0;
      }
      framesPerPixel_ = static_cast<std::int32_t>(fit);
      // Columns depend on the zoom, so this has to follow the assignment above: frame 1000 at 4
      // frames per pixel is column 250.
      const long left = static_cast<long>(first / framesPerPixel_);
      visibleRect_ = IRectangle(left, 0, left + bitmapWidth_, bitmapHeight_);
      changed = true;
      break;
    }
    case zoomLeft:
      if (!hasSelection) break;
      visibleRect_ = IRectangle(0, 0, bitmapWidth_, bitmapHeight_);
      zoomInStep(changed);
      break;
    case zoomRight: {
      // The end of the selection at the right edge, in the new zoom's columns.
      if (!hasSelection) break;
      zoomInStep(changed);
      const long end = static_cast<long>(std::max(selectionStart_, selectionEnd_) / framesPerPixel_);
      // With end at column 500 and a 300-pixel window, left is 500 - 299 = 201, so column 500 is
      // the last one shown. An end within the first window's width gives left 0.
      const long left = std::max(0L, end - std::max(0L, bitmapWidth_ - 1));
      visibleRect_ = IRectangle(left, 0, left + bitmapWidth_, bitmapHeight_);
      break;
    }
    default:
      break;
  }
  if (!audioFile_ || !changed) return;
  // The flag fills both 16-bit halves: 0x10001 when it is 1, plain 0 once the zoom has reached
  // whole.
  notifyObservers(audioScaleId, static_cast<unsigned long>(canZoomOut | (canZoomOut << 16)));
  requestRender();
}

std::pair<long, long> AudioView::visibleFrames() const {
  long first = static_cast<long>(static_cast<std::int64_t>(framesPerPixel_) * visibleRect_.left());
  long last = static_cast<long>(static_cast<std::int64_t>(framesPerPixel_) * visibleRect_.right());
  // An even bound above zero is lowered to the odd frame before it: column 10 at 4 frames per
  // pixel is 40 and becomes 39.
  if (first > 0 && first % 2 == 0) --first;
  if (last > 0 && last % 2 == 0) --last;
  return {first, last};
}

// Rounded up: the frames of a last, partly filled column have a column too.
std::int32_t AudioView::virtualWidth() const {
  // At least 1, so that a zoom of 0 cannot divide by zero. 1001 frames at 4 give 1004 / 4 = 251
  // columns.
  const std::int64_t perPixel = std::max<std::int32_t>(framesPerPixel_, 1);
  return static_cast<std::int32_t>((static_cast<std::int64_t>(frameCount_) + perPixel - 1) / perPixel);
}

// The frame under window column x, never outside the file.
std::int64_t AudioView::frameAt(long x) const {
  // x counts from the window's edge, so the scroll is added first: x = 10 with left 200 at 4 is
  // frame 840. The upper limit is frameCount_ itself, the same end selectAll sets.
  const std::int64_t frame = (static_cast<std::int64_t>(x) + visibleRect_.left()) * framesPerPixel_;
  return std::clamp<std::int64_t>(frame, 0, frameCount_);
}

bool AudioView::mouseClicked(IMouseClickEvent& event) {
  const IMouseClickEvent::MouseAction action = event.mouseAction();
  const IMouseClickEvent::MouseButton button = event.mouseButton();
  // Handled before the file check, so that a release without a file still ends the drag and frees
  // the pointer.
  if (action == IMouseClickEvent::up) {
    releasePointer();
    dragging_ = false;
    return true;
  }
  // Without a file there is no frame to point at.
  if (!audioFile_) return true;
  const std::int32_t f = static_cast<std::int32_t>(frameAt(event.mousePosition().x()));
  switch (action) {
    case IMouseClickEvent::doubleClick:
      selectAll();
      break;
    case IMouseClickEvent::click:
      if (!editable_) break;
      if (button == IMouseClickEvent::button1) {
        cursorFrame_ = f;
        selectionStart_ = selectionEnd_ = 0;
        notifyObservers(audioPositionId, 0);
        notifyObservers(audioSelectionId, 0);
        invalidate();
      } else if (button == IMouseClickEvent::button2) {
        bool moved = false;
        // The lower frame becomes the start: with the cursor at 500, a click at 800 selects 500 to
        // 800, and one at 200 selects 200 to 500 and moves the cursor to 200. With a negative
        // cursor the selection starts at 0.
        if (cursorFrame_ >= 0 && cursorFrame_ < f) {
          selectionStart_ = cursorFrame_;
          selectionEnd_ = f;
        } else if (cursorFrame_ >= 0) {
          selectionStart_ = f;
          selectionEnd_ = cursorFrame_;
          cursorFrame_ = f;
          moved = true;
        } else {
          selectionStart_ = 0;
          selectionEnd_ = f;
        }
        invalidate();
        notifyObservers(audioSelectionId, 0);
        if (moved) notifyObservers(audioPositionId, 0);
      }
      break;
    case IMouseClickEvent::down:
      // Only button 1 drags, so that button 2's click still extends from the cursor.
      if (!editable_ || button != IMouseClickEvent::button1) break;
      capturePointer();
      dragging_ = true;
      cursorFrame_ = f;
      selectionStart_ = selectionEnd_ = f;
      notifyObservers(audioPositionId, 0);
      break;
    default:
      break;
  }
  return true;
}

bool AudioView::mouseMoved(IMouseEvent& event) {
  if (!dragging_) return true;
  // Leaving the window ends the drag; the selection stays as the last move set it.
  if (event.windowUnderPointer() != handle()) {
    dragging_ = false;
    releasePointer();
    return false;
  }
  const long x = event.mousePosition().x();
  const std::int32_t f = static_cast<std::int32_t>(frameAt(x));
  // The selection's end as a window column decides which end follows the pointer. With end 800 at
  // 4 and left 100 it is column 100: x = 60 sets the start to 640, x = 150 sets the end to 1000.
  const std::int64_t endColumn = selectionEnd_ / framesPerPixel_ - static_cast<std::int64_t>(visibleRect_.left());
  if (x < endColumn) selectionStart_ = f;
  else selectionEnd_ = f;
  invalidate();
  if (audioFile_) notifyObservers(audioSelectionId, 0);
  return true;
}

bool AudioView::mousePointerChange(IMousePointerEvent& event) {
  event.setMousePointer(isRendering() ? ISystemPointerHandle::wait : ISystemPointerHandle::arrow);
  return true;
}
