/*
 * Draws lines, rectangles, text and pictures through QPainter on presentation spaces, which lead
 * either to a window's painter or to a selected bitmap. A drawing call makes a Drawing, which
 * locks the space and finds the painter, and converts its coordinates to Qt's orientation with the
 * height found there. Graphic objects get there through drawWith, which also applies the context's
 * mix mode. A bitmap is selected into at most one space at a time, and both sides keep a pointer
 * to the other that GpiSetBitmap updates.
 */
#include "platform/ui/IGraphics.h"

#include "platform/base/IHandlers.h"
#include "platform/ui/PresSpace.h"
#include "platform/ui/WindowLayer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

// A painter on a space for one drawing call, or none when the space has
// nowhere to draw. Holds the space's lock for its lifetime.
class Drawing {
 public:
  // A window's painter wins over a bitmap. It belongs to someone else, so its state is saved here
  // and restored at the end; a bitmap gets a fresh painter for each call. With neither, the
  // painter stays null and the size 0 by 0.
  explicit Drawing(HPS ps) : guard_(ps->lock) {
    if (ps->painter) {
      painter_ = ps->painter;
      painter_->save();
      height_ = ps->height;
      width_ = ps->width;
    } else if (ps->bitmap && !ps->bitmap->image.isNull()) {
      own_.emplace(&ps->bitmap->image);
      painter_ = &*own_;
      height_ = ps->bitmap->image.height();
      width_ = ps->bitmap->image.width();
    }
  }
  ~Drawing() {
    if (painter_ && !own_) painter_->restore();
  }
  QPainter* painter() const { return painter_; }
  int height() const { return height_; }
  int width() const { return width_; }

 private:
  // Declared first and so destroyed last: a painter in own_ finishes with the image before the
  // lock is released. The lock is recursive because GpiBitBlt already holds it when it makes a
  // Drawing.
  std::unique_lock<std::recursive_mutex> guard_;
  std::optional<QPainter> own_;
  QPainter* painter_ = nullptr;
  int height_ = 0;
  int width_ = 0;
};

// Antialiasing is off so that shapes cover whole pixels; drawing the same line twice in
// exclusiveOr then brings the old picture back exactly.
void applyMix(QPainter& painter, IGraphicBundle::MixMode mode) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(mode == IGraphicBundle::exclusiveOr ? QPainter::RasterOp_SourceXorDestination
                                                                 : QPainter::CompositionMode_SourceOver);
}

QPen qtPen(const IGraphicBundle& bundle) {
  QPen pen(ui::qtColor(bundle.penColor()));
  // Width 0 would be a cosmetic pen in Qt, so the least is 1. The dash pattern below counts in pen
  // widths: at width 2, {3, 3} stands for 6 pixels each, before the caps lengthen the dashes.
  pen.setWidth(static_cast<int>(std::max<unsigned long>(bundle.penWidth(), 1)));
  pen.setCapStyle(Qt::SquareCap);
  if (bundle.penType() == IGraphicBundle::shortDash) pen.setDashPattern({3, 3});
  return pen;
}

}  // namespace

namespace ui {

namespace {
// The large picture is used only when there is one and the desktop is at least 1024 wide. An
// unknown resource gives a null image, which callers must test for.
QImage imageOf(const IBitmapTemplate* resource) {
  if (!resource) return {};
  const bool large = resource->large && desktopWidth() >= 1024;
  return QImage(large ? resource->large : resource->xpm);
}
}  // namespace

QImage loadBitmapImage(unsigned long resourceId) { return imageOf(ui::findBitmap(resourceId)); }
QImage loadIconImage(unsigned long resourceId) { return imageOf(ui::findIcon(resourceId)); }

// The space only borrows the painter, which must stay alive and active as long as anything draws
// through the space. Size, font and colours are copied from the window as they are now.
std::unique_ptr<IPresSpace> windowPresSpace(const IWindow& window, QPainter* painter) {
  QWidget* widget = ui::widgetOf(window);
  auto ps = std::make_unique<IPresSpace>();
  ps->painter = painter;
  ps->width = widget->width();
  ps->height = widget->height();
  ps->font = window.font();
  ps->foreground = iColor(widget->palette().color(widget->foregroundRole()));
  ps->background = iColor(widget->palette().color(widget->backgroundRole()));
  return ps;
}

}  // namespace ui

long IFont::avgCharWidth() const { return QFontMetrics(ui::qtFont(*this)).averageCharWidth(); }

long IFont::textWidth(const std::string& text) const {
  return QFontMetrics(ui::qtFont(*this)).horizontalAdvance(ui::qtText(text));
}

HDC DevOpenDC() { return new IDeviceContext; }
void DevCloseDC(HDC dc) { delete dc; }

// The device context is only tested for null, not kept, so the two are released separately.
HPS GpiCreatePS(HDC dc) {
  if (!dc) return nullptr;
  return new IPresSpace;
}

void GpiDestroyPS(HPS ps) {
  if (!ps) return;
  // Clears the bitmap's pointer back to this space before the space goes. The bitmap itself
  // survives and still has to be deleted by its owner.
  GpiSetBitmap(ps, nullptr);
  delete ps;
}

// A width or height of 0 or less still gives a handle, but with a null image on which drawing does
// nothing. The fill is needed because QImage leaves new pixels uninitialised.
HBITMAP GpiCreateBitmap(long width, long height, int) {
  auto* bitmap = new IBitmap;
  if (width > 0 && height > 0) {
    bitmap->image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    bitmap->image.fill(Qt::black);
  }
  return bitmap;
}

HBITMAP GpiLoadBitmap(unsigned long resourceId) {
  QImage image = ui::loadBitmapImage(resourceId);
  if (image.isNull()) return nullptr;
  auto* bitmap = new IBitmap;
  bitmap->image = image.convertToFormat(QImage::Format_RGB32);
  return bitmap;
}

// Returns the bitmap selected before, which the caller now has to look after; a null bitmap just
// deselects. If B is selected in space P and goes into Q, which holds A, then P ends up empty, Q
// holds B, and A is returned.
HBITMAP GpiSetBitmap(HPS ps, HBITMAP bitmap) {
  if (!ps) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(ps->lock);
  HBITMAP old = ps->bitmap;
  // Done before the test below, so selecting the same bitmap again does not count as a move from
  // another space.
  if (old) old->selectedInto = nullptr;
  if (bitmap && bitmap->selectedInto) {
    IPresSpace* other = bitmap->selectedInto;
    std::lock_guard<std::recursive_mutex> otherGuard(other->lock);
    other->bitmap = nullptr;
  }
  ps->bitmap = bitmap;
  if (bitmap) bitmap->selectedInto = ps;
  return old;
}

void GpiDeleteBitmap(HBITMAP bitmap) {
  if (!bitmap) return;
  // A space must not be left pointing at a deleted bitmap.
  if (IPresSpace* ps = bitmap->selectedInto) GpiSetBitmap(ps, nullptr);
  delete bitmap;
}

ISize GpiQueryBitmapSize(HBITMAP bitmap) {
  if (!bitmap) return {};
  return {bitmap->image.width(), bitmap->image.height()};
}

ISize GpiQuerySize(HPS ps) {
  if (!ps) return {};
  Drawing drawing(ps);
  return {drawing.width(), drawing.height()};
}

void WinFillRect(HPS ps, const IRectangle& area, const IColor& color) {
  if (!ps) return;
  Drawing drawing(ps);
  if (QPainter* painter = drawing.painter()) {
    // Replaces the pixels whatever mix mode was set; on a window the Drawing restores the old mode
    // afterwards.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(ui::toQt(area, drawing.height()), ui::qtColor(color));
  }
}

void GpiBitBlt(HPS target, HPS source, const IRectangle& targetArea, const IPoint& sourceOrigin) {
  if (!target || !source || target == source) return;
  // Taking both locks in one step avoids a deadlock with a copy running the other way. The source
  // must have a bitmap; a window's space without one copies nothing.
  std::scoped_lock both(target->lock, source->lock);
  if (!source->bitmap || source->bitmap->image.isNull()) return;
  const QImage& image = source->bitmap->image;
  Drawing drawing(target);
  QPainter* painter = drawing.painter();
  if (!painter) return;
  // Both areas in Qt's orientation, then clipped to the source picture.
  QRect from = ui::toQt(IRectangle(sourceOrigin, targetArea.size()), image.height());
  QRect to = ui::toQt(targetArea, drawing.height());
  const QRect clipped = from.intersected(image.rect());
  if (clipped.isEmpty()) return;
  // The target moves by as much as the clipping cut off at the left and top. A 20-pixel-wide copy
  // from x = -5 keeps source columns 0 to 14 and starts 5 pixels further right. The size comes
  // from clipped, so nothing is scaled.
  to.translate(clipped.x() - from.x(), clipped.y() - from.y());
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->drawImage(to.topLeft(), image, clipped);
}

// Reads from a selected bitmap only. A null space, one without a bitmap, or a point outside the
// picture gives a default IColor, which the caller cannot tell from a real pixel of that colour.
IColor GpiQueryPel(HPS ps, const IPoint& point) {
  if (!ps) return {};
  std::lock_guard<std::recursive_mutex> guard(ps->lock);
  if (!ps->bitmap) return {};
  const QImage& image = ps->bitmap->image;
  const QPoint at = ui::toQt(point, image.height());
  if (!image.rect().contains(at)) return {};
  return ui::iColor(image.pixelColor(at));
}

IPaintEvent& IPaintEvent::clearBackground(const IRectangle& area, const IColor& color) {
  WinFillRect(presSpaceHandle(), area, color);
  return *this;
}

// Draws on a space owned by the caller. A null space is allowed, and drawing then does nothing.
IGraphicContext::IGraphicContext(HPS ps) : ps_(ps) {
  if (!ps_) return;
  std::lock_guard<std::recursive_mutex> guard(ps_->lock);
  bundle_.setPenColor(ps_->foreground).setFillColor(ps_->background);
  font_ = ps_->font;
}

// Makes a picture in memory that the context owns. The bitmap starts out black from
// GpiCreateBitmap, although the fill colour is white.
IGraphicContext::IGraphicContext(const ISize& size) : ownDC_(DevOpenDC()) {
  ps_ = GpiCreatePS(ownDC_);
  ownBitmap_ = GpiCreateBitmap(size.width(), size.height());
  GpiSetBitmap(ps_, ownBitmap_);
  bundle_.setPenColor(IColor::black()).setFillColor(IColor::white());
}

IGraphicContext::~IGraphicContext() {
  // ownDC_ is set only by the constructor that takes a size, so it tells whether the space and
  // bitmap are the context's own to release.
  if (!ownDC_) return;
  GpiDestroyPS(ps_);
  GpiDeleteBitmap(ownBitmap_);
  DevCloseDC(ownDC_);
}

// Merges: only attributes set in the given bundle change. One holding just a pen width leaves the
// colours and the mix mode alone.
IGraphicContext& IGraphicContext::setGraphicBundle(const IGraphicBundle& bundle) {
  if (bundle.hasPenColor()) bundle_.setPenColor(bundle.penColor());
  if (bundle.hasFillColor()) bundle_.setFillColor(bundle.fillColor());
  if (bundle.hasMixMode()) bundle_.setMixMode(bundle.mixMode());
  if (bundle.hasPenType()) bundle_.setPenType(bundle.penType());
  if (bundle.hasPenWidth()) bundle_.setPenWidth(bundle.penWidth());
  if (bundle.hasDrawOperation()) bundle_.setDrawOperation(bundle.drawOperation());
  return *this;
}

// Fills in each attribute that setGraphicBundle merges, so handing the result back later restores
// the whole state.
IGraphicBundle IGraphicContext::graphicBundle() const {
  IGraphicBundle all;
  return all.setPenColor(bundle_.penColor())
      .setFillColor(bundle_.fillColor())
      .setMixMode(bundle_.mixMode())
      .setPenType(bundle_.penType())
      .setPenWidth(bundle_.penWidth())
      .setDrawOperation(bundle_.drawOperation());
}

IGraphicContext& IGraphicContext::setPenColor(const IColor& color) {
  bundle_.setPenColor(color);
  return *this;
}
IGraphicContext& IGraphicContext::setFillColor(const IColor& color) {
  bundle_.setFillColor(color);
  return *this;
}
IGraphicContext& IGraphicContext::setMixMode(IGraphicBundle::MixMode mode) {
  bundle_.setMixMode(mode);
  return *this;
}
IGraphicContext& IGraphicContext::setPenType(IGraphicBundle::PenType type) {
  bundle_.setPenType(type);
  return *this;
}
IGraphicContext& IGraphicContext::setPenWidth(unsigned long width) {
  bundle_.setPenWidth(width);
  return *this;
}
IGraphicContext& IGraphicContext::setDrawOperation(IGraphicBundle::DrawOperation operation) {
  bundle_.setDrawOperation(operation);
  return *this;
}
IGraphicContext& IGraphicContext::setCurrentFont(const IFont& font) {
  font_ = font;
  return *this;
}

namespace {

// Runs `draw` with a painter on the context's presentation space, the
// bundle's mix mode set; nothing when the context draws nowhere.
template <typename Draw>
void drawWith(IGraphicContext& context, Draw draw) {
  HPS ps = context.presSpaceHandle();
  if (!ps) return;
  Drawing drawing(ps);
  QPainter* painter = drawing.painter();
  if (!painter) return;
  const IGraphicBundle bundle = context.graphicBundle();
  // Set on each call, since a bitmap's painter is new every time and a window's is put back
  // afterwards.
  applyMix(*painter, bundle.mixMode());
  draw(*painter, bundle, drawing.height());
}

}  // namespace

IGLine& IGLine::drawOn(IGraphicContext& context) {
  drawWith(context, [this](QPainter& painter, const IGraphicBundle& bundle, int h) {
    painter.setPen(qtPen(bundle));
    // A line whose ends coincide is one point, drawn as such.
    if (start_ == end_) painter.drawPoint(ui::toQt(start_, h));
    else painter.drawLine(ui::toQt(start_, h), ui::toQt(end_, h));
  });
  return *this;
}

// Both corners belong to the rectangle and may come in either order. With corners (2,2) and (5,4),
// frame and fill write 4 pixels in each of the two rows, 1 in each side column and 2 inside: 12 in
// all, the full 4 by 3.
IGRectangle& IGRectangle::drawOn(IGraphicContext& context) {
  drawWith(context, [this](QPainter& painter, const IGraphicBundle& bundle, int h) {
    const long x0 = std::min(rectangle_.minX(), rectangle_.maxX()), x1 = std::max(rectangle_.minX(), rectangle_.maxX());
    const long y0 = std::min(rectangle_.minY(), rectangle_.maxY()), y1 = std::max(rectangle_.minY(), rectangle_.maxY());
    // Inclusive pixel areas, each written once.
    auto fill = [&](long ax, long ay, long bx, long by, const IColor& color) {
      // Thin rectangles have no inside and no side columns, which shows here as reversed bounds.
      if (bx < ax || by < ay) return;
      painter.fillRect(ui::toQt(IRectangle(ax, ay, bx + 1, by + 1), h), ui::qtColor(color));
    };
    const bool framed = bundle.drawOperation() != IGraphicBundle::fill;
    const bool filled = bundle.drawOperation() != IGraphicBundle::frame;
    if (!framed) {
      fill(x0, y0, x1, y1, bundle.fillColor());
      return;
    }
    if (filled) fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, bundle.fillColor());
    fill(x0, y0, x1, y0, bundle.penColor());
    // At a height of one pixel both rows are the same; writing it twice in exclusiveOr would wipe
    // it out. The test on x1 does the same for the columns.
    if (y1 > y0) fill(x0, y1, x1, y1, bundle.penColor());
    fill(x0, y0 + 1, x0, y1 - 1, bundle.penColor());
    if (x1 > x0) fill(x1, y0 + 1, x1, y1 - 1, bundle.penColor());
  });
  return *this;
}

// The point is where the text's baseline starts, as QPainter takes it. The font comes from the
// context, as the bundle has none.
IGString& IGString::drawOn(IGraphicContext& context) {
  drawWith(context, [this, &context](QPainter& painter, const IGraphicBundle& bundle, int h) {
    painter.setPen(ui::qtColor(bundle.penColor()));
    painter.setFont(ui::qtFont(context.currentFont()));
    painter.drawText(ui::toQt(point_, h), ui::qtText(text_));
  });
  return *this;
}
