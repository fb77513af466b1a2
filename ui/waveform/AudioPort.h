#pragma once

#include "platform/base/IHandlers.h"
#include "platform/base/IObserver.h"
#include "platform/ui/IViewPort.h"

class AudioView;
class WavePanel;

// The scrolled area of the waveform view. It scrolls over a virtual view
// window as wide as the waveform's virtual picture, while the panel keeps the
// port's visible size; each placement of the view window hands the visible
// columns to the view and raises scrolled. Window thread.
class AudioPort : public IViewPort, public IResizeHandler, public IPaintHandler, public IObserver {
 public:
  static const INotificationId scrolled;  // after every scroll step and layout; no data

  // Without a vertical scroll bar; the horizontal one only while needed.
  static IStyle defaultStyle() { return visible | asNeededHorizontalScrollBar; }

  AudioPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
            IStyle style = defaultStyle());
  ~AudioPort() override;

  void setViewWindow(WavePanel& panel);
  // Back to the start of the view window, sized for the view's zoom: offset
  // 0, and a scroll bar only when the file is wider than the port.
  void resetScroll();
  void adjustAfterZoom();
  void viewWindowMoved(HWND viewWindow, const IRectangle& visible);

  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override;

 protected:
  void positionViewWindow(HWND viewWindow, const IRectangle& visible) override;
  bool windowResize(IResizeEvent& event) override;
  bool paintWindow(IPaintEvent& event) override;

 private:
  void giveViewItsRect();
  long viewWindowWidth() const;

  WavePanel* panel_ = nullptr;
  AudioView* view_ = nullptr;
};
