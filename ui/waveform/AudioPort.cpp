#include "ui/waveform/AudioPort.h"

#include "platform/ui/IGraphics.h"
#include "ui/waveform/AudioView.h"
#include "ui/waveform/WavePanel.h"

#include <algorithm>

const INotificationId AudioPort::scrolled = "AudioPort::scrolled";

AudioPort::AudioPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle, IStyle style)
    : IViewPort(id, parent, owner, rectangle, style) {
  IResizeHandler::handleEventsFor(this);
  enableNotification();
}

// The view goes first (with the panel); its notifier lets go of the port then.
AudioPort::~AudioPort() { IResizeHandler::stopHandlingEventsFor(this); }

void AudioPort::setViewWindow(WavePanel& panel) {
  panel_ = &panel;
  view_ = &panel.audioView();
  handleNotificationsFor(*view_);
}

// The view window is never narrower than the port, and wide enough that the
// last virtual column can be scrolled into the picture: the picture is the
// view's width less up to 3 pixels, so the columns at the window's right edge
// beyond it need that much more room to scroll by. At the whole-file zoom a
// file whose frames do not divide into whole columns per pixel is wider than
// the window too, and the rest of it is reached by scrolling.
long AudioPort::viewWindowWidth() const {
  const long width = size().width();
  if (!view_ || !view_->file()) return width;
  const long undrawn = std::max(0L, view_->size().width() - view_->pictureSize().width());
  return std::max(width, static_cast<long>(view_->virtualWidth()) + undrawn);
}

void AudioPort::resetScroll() {
  setViewWindowSize(ISize(viewWindowWidth(), size().height()));
  setHorizontalOffset(0);
  notifyObservers(scrolled, 0);
}

void AudioPort::adjustAfterZoom() {
  if (!view_) return;
  setViewWindowSize(ISize(viewWindowWidth(), size().height()));
  // The view may have moved its columns (to the selection); the port scrolls
  // there, and the layout keeps the offset where it fits.
  setHorizontalOffset(view_->visibleRect().left());
}

void AudioPort::giveViewItsRect() { view_->setVisibleRect(viewWindowDrawRectangle()); }

void AudioPort::positionViewWindow(HWND viewWindow, const IRectangle& visible) {
  // The panel is never moved: only the view's columns change.
  viewWindowMoved(viewWindow, visible);
}

void AudioPort::viewWindowMoved(HWND, const IRectangle&) {
  if (!view_) return;
  giveViewItsRect();
  view_->invalidate();
  notifyObservers(scrolled, 0);
}

bool AudioPort::windowResize(IResizeEvent& event) {
  const ISize newSize = event.newSize();
  if (panel_) panel_->sizeTo(newSize);
  else setViewWindowSize(newSize);
  // A new width returned the view to the whole-file zoom; the scroll area follows.
  if (view_ && view_->file() && newSize.width() != event.oldSize().width()) resetScroll();
  return false;
}

bool AudioPort::paintWindow(IPaintEvent& event) {
  IGraphicContext context(event.presSpaceHandle());
  context.setPenColor(IColor::blue());
  IGLine(IPoint(20, 1), IPoint(20, size().width() - 1)).drawOn(context);
  return true;
}

IObserver& AudioPort::dispatchNotificationEvent(const INotificationEvent& event) {
  if (event.notificationId() == AudioView::audioSetId) {
    resetScroll();
    if (view_) giveViewItsRect();
  } else if (event.notificationId() == AudioView::audioScaleId) {
    if ((event.eventData().asUnsignedLong() & 0xFFFF) == 1) adjustAfterZoom();
    else resetScroll();
  }
  return *this;
}
