#pragma once

#include "platform/ui/ICanvas.h"
#include "platform/ui/IControls.h"
#include "platform/ui/IFrameWindow.h"
#include "platform/ui/IMenu.h"
#include "platform/ui/IToolBar.h"

#include <memory>
#include <vector>

// A frame built from the window layer as the program's main window will be:
// menu bar, accelerator table, tool bar, a canvas of controls as the client
// and a status bar below it. For looking at the layer (demo program, screenshot test).
class DemoFrame : public IFrameWindow {
 public:
  DemoFrame();
  ~DemoFrame() override;

 private:
  IMenuBar menuBar_;
  IAccelerator accelerator_;
  IToolBar toolBar_;
  std::vector<std::unique_ptr<IToolBarButton>> toolButtons_;
  IMultiCellCanvas client_;
  ISetCanvas transportSet_;
  std::vector<std::unique_ptr<IGraphicPushButton>> transportButtons_;
  ISetCanvas zoomSet_;
  std::vector<std::unique_ptr<IGraphicPushButton>> zoomButtons_;
  ISetCanvas timeGroup_;
  IStaticText timeText_;
  IMultiCellCanvas timeGrid_;
  std::vector<std::unique_ptr<IWindow>> gridWindows_;
  IMultiCellCanvas panel_;
  std::vector<std::unique_ptr<IWindow>> panelWindows_;
  IMultiCellCanvas infoBar_;
  IProgressIndicator meter_;
  std::vector<std::unique_ptr<IEntryField>> infoFields_;
};
