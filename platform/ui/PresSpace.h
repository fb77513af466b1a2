#pragma once

// Internal to the window layer (includes Qt): what stands behind HDC, HPS and
// HBITMAP.

#include "platform/ui/IGraphics.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <memory>
#include <mutex>

struct IDeviceContext {};

struct IBitmap {
  QImage image;
  IPresSpace* selectedInto = nullptr;  // guarded by that space's lock
};

struct IPresSpace {
  // Guards the selection and every drawing into or copy out of the space.
  std::recursive_mutex lock;
  HBITMAP bitmap = nullptr;          // memory spaces
  QPainter* painter = nullptr;       // a window's space while it paints
  int width = 0, height = 0;         // a window's size
  IFont font;
  IColor foreground = IColor::black();
  IColor background = IColor::white();
};

namespace ui {

// The presentation space of a window being painted, drawing with `painter`.
// A bitmap or an icon of the program's resources; null when there is none.
QImage loadBitmapImage(unsigned long resourceId);
QImage loadIconImage(unsigned long resourceId);

std::unique_ptr<IPresSpace> windowPresSpace(const IWindow& window, QPainter* painter);

}  // namespace ui
