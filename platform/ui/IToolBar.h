#pragma once

#include "platform/ui/IControls.h"

#include <memory>

class IFrameWindow;

// A tool bar of a frame, above its client, holding bitmap buttons in groups.
// Its buttons are made with the tool bar as parent and show only once added.
// Window thread.
class IToolBar : public IWindow {
 public:
  enum Location { aboveClient = 0 };
  static IStyle defaultStyle() { return visible; }

  IToolBar(unsigned long id, IFrameWindow* owner, Location location = aboveClient, bool groupWithPreceding = false,
           IStyle style = defaultStyle());
  ~IToolBar() override;

  IToolBar& addAsLast(IWindow* button, bool startNewGroup = false);
  // Dragging the tool bar elsewhere; this layer never offers it, the flag is kept.
  IToolBar& enableDragDrop(bool enable = true);
  bool isDragDropEnabled() const { return dragDrop_; }

 protected:
  void childAdded(IWindow* child) override;

 private:
  struct Bar;
  std::unique_ptr<Bar> bar_;
  bool dragDrop_ = true;
};

// A tool-bar button: the bitmap whose resource id is its window id, no text;
// a click raises IButton::buttonClick.
class IToolBarButton : public IButton {
 public:
  static IStyle defaultStyle() { return visible; }
  IToolBarButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& rectangle = IRectangle(),
                 IStyle style = defaultStyle());
};
