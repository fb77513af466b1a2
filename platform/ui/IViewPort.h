#pragma once

#include "platform/base/IWindow.h"

#include <memory>

// A scrolled viewing area. Its first child window is its view window, which
// may be larger than the port; the port shows a part of it, with scroll bars
// as its style says. Window thread.
//
// The port's inner area, where its children show, is the port less the scroll
// bars it shows; its resize handlers get that area's size, before any layout
// of the turn, whenever it changes (a resize of the port, a bar that comes or
// goes). The bars are as thick as the style's scroll bars. The mouse wheel
// scrolls the port (sideways when it has no vertical bar to scroll).
//
// Layout is lazy: a change of the port's size or of the view window's size
// lays the port out once at the next turn of the loop. A layout shows a scroll
// bar by its policy (disabled when the view window fits), keeps each scroll
// offset where it still fits and else reduces it to view size minus visible
// size (0 when the view fits), and ends by placing the view window. Each
// scroll step places it too. Placing calls positionViewWindow once with the
// visible rectangle, which by default moves the view window behind the port.
class IViewPort : public IWindow {
 public:
  static constexpr IStyle asNeededHorizontalScrollBar{1u << 8};
  static constexpr IStyle asNeededVerticalScrollBar{1u << 9};
  static constexpr IStyle alwaysHorizontalScrollBar{1u << 10};
  static constexpr IStyle alwaysVerticalScrollBar{1u << 11};
  // Kept for the platform: the area the view window leaves is always filled
  // with the port's background.
  static constexpr IStyle viewPortPaintHandler{1u << 12};
  static IStyle defaultStyle() { return visible | asNeededHorizontalScrollBar | asNeededVerticalScrollBar; }

  IViewPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
            IStyle style = defaultStyle());
  ~IViewPort() override;

  IWindow* viewWindow() const;
  // The size the port scrolls over; an empty size: the view window's own.
  IViewPort& setViewWindowSize(const ISize& size);
  ISize viewWindowSize() const;
  // The visible part of the view window, in its pixels from its lower-left
  // corner: from the horizontal offset over the visible width, and the
  // visible height below the vertical offset from the top.
  IRectangle viewWindowDrawRectangle() const;
  // Scroll steps as the scroll bars make them (pixels, clamped).
  IViewPort& scrollViewHorizontally(long pixels);
  IViewPort& scrollViewVertically(long pixels);
  // The horizontal offset for the next layout, which keeps it where it fits
  // (else reduces it as usual); no scroll step of its own.
  IViewPort& setHorizontalOffset(long pixels);
  long horizontalOffset() const;
  long verticalOffset() const;
  bool isHorizontalScrollBarShown() const;
  bool isVerticalScrollBarShown() const;
  // Lays out now what is pending (tests; the loop does it by itself).
  IViewPort& layoutNow();

 protected:
  // Places the view window for the visible rectangle (see viewWindowDrawRectangle).
  virtual void positionViewWindow(HWND viewWindow, const IRectangle& visibleRectangle);
  void childAdded(IWindow* child) override;
  void childRemoved(IWindow* child) override;

 private:
  friend class ViewPortWidget;
  void requestLayout();
  void arrange();
  void reportInnerSize();
  void resized();
  void layout();
  bool wheel(int deltaX, int deltaY);
  void placeViewWindow();
  struct Port;
  std::unique_ptr<Port> port_;
};
