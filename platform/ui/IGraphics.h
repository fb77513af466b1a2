#pragma once

#include "platform/base/IGeometry.h"
#include "platform/base/IWindow.h"

#include <string>
#include <utility>

// The window system's graphics: memory device contexts, presentation spaces
// and bitmaps, and the class library's graphic contexts and objects drawn on
// them. Pixels, origin at the lower left, y up.
//
// Threads: a memory presentation space (and its bitmap) may be used from any
// thread; every call on it is atomic, so a worker may draw into one while the
// window thread copies from it (the copy then shows the drawing done so far)
// or selects another bitmap into it. A window's presentation space (a paint
// event's) belongs to the window thread and to that paint.
// Colours are kept in 24-bit RGB: a "16-colour" bitmap shows any colour.

struct IDeviceContext;
struct IBitmap;
using HDC = IDeviceContext*;
using HBITMAP = IBitmap*;

// A memory device context; any thread. Close it after its presentation spaces.
HDC DevOpenDC();
void DevCloseDC(HDC dc);
// A presentation space on a memory device context, with no bitmap yet (it
// then draws nothing and copies out nothing).
HPS GpiCreatePS(HDC dc);
void GpiDestroyPS(HPS ps);
// A bitmap, black at first; bitsPerPixel is what the platform asked for (4).
HBITMAP GpiCreateBitmap(long width, long height, int bitsPerPixel = 4);
// A bitmap of the program's resources; none when there is no such resource.
HBITMAP GpiLoadBitmap(unsigned long resourceId);
// Selects the bitmap into the presentation space (none: deselects); returns
// the bitmap it held. A bitmap is selected into one space at a time.
HBITMAP GpiSetBitmap(HPS ps, HBITMAP bitmap);
// Deletes the bitmap, first deselecting it from its presentation space.
void GpiDeleteBitmap(HBITMAP bitmap);
ISize GpiQueryBitmapSize(HBITMAP bitmap);
// The drawing area of a presentation space (its bitmap's or its window's size).
ISize GpiQuerySize(HPS ps);

// Fills the area with the colour (overpaint).
void WinFillRect(HPS ps, const IRectangle& area, const IColor& color);
// Copies the area of `source` starting at sourceOrigin onto `target` at
// targetArea, pixel for pixel (source copy); what lies outside either is left out.
void GpiBitBlt(HPS target, HPS source, const IRectangle& targetArea, const IPoint& sourceOrigin);
// The colour of one pixel (black outside the area).
IColor GpiQueryPel(HPS ps, const IPoint& point);

// Drawing attributes; a context applies only those that are set.
class IGraphicBundle {
 public:
  enum MixMode { overPaint, exclusiveOr };
  enum PenType { solid, shortDash };
  enum DrawOperation { fill, frame, fillAndFrame };

  IGraphicBundle& setPenColor(const IColor& color) { return set(penColor_, color, penColorSet_); }
  IGraphicBundle& setFillColor(const IColor& color) { return set(fillColor_, color, fillColorSet_); }
  IGraphicBundle& setMixMode(MixMode mode) { return set(mixMode_, mode, mixModeSet_); }
  IGraphicBundle& setPenType(PenType type) { return set(penType_, type, penTypeSet_); }
  IGraphicBundle& setPenWidth(unsigned long width) { return set(penWidth_, width, penWidthSet_); }
  IGraphicBundle& setDrawOperation(DrawOperation operation) { return set(drawOperation_, operation, drawOperationSet_); }

  IColor penColor() const { return penColor_; }
  IColor fillColor() const { return fillColor_; }
  MixMode mixMode() const { return mixMode_; }
  PenType penType() const { return penType_; }
  unsigned long penWidth() const { return penWidth_; }
  DrawOperation drawOperation() const { return drawOperation_; }
  bool hasPenColor() const { return penColorSet_; }
  bool hasFillColor() const { return fillColorSet_; }
  bool hasMixMode() const { return mixModeSet_; }
  bool hasPenType() const { return penTypeSet_; }
  bool hasPenWidth() const { return penWidthSet_; }
  bool hasDrawOperation() const { return drawOperationSet_; }

 private:
  template <typename T, typename V>
  IGraphicBundle& set(T& field, V value, bool& flag) {
    field = value;
    flag = true;
    return *this;
  }
  IColor penColor_ = IColor::black();
  IColor fillColor_ = IColor::white();
  MixMode mixMode_ = overPaint;
  PenType penType_ = solid;
  unsigned long penWidth_ = 1;
  DrawOperation drawOperation_ = fillAndFrame;
  bool penColorSet_ = false, fillColorSet_ = false, mixModeSet_ = false;
  bool penTypeSet_ = false, penWidthSet_ = false, drawOperationSet_ = false;
};

// Draws on a presentation space with its own current attributes: those of
// the space when made (for a window's: its foreground and background colours
// and font), then those set. Used on one thread at a time.
class IGraphicContext {
 public:
  // On the presentation space, which stays the caller's.
  explicit IGraphicContext(HPS ps);
  // Its own memory device context, presentation space and bitmap of the size.
  explicit IGraphicContext(const ISize& size);
  ~IGraphicContext();
  IGraphicContext(const IGraphicContext&) = delete;
  IGraphicContext& operator=(const IGraphicContext&) = delete;

  HPS presSpaceHandle() const { return ps_; }
  // Takes over the attributes the bundle sets.
  IGraphicContext& setGraphicBundle(const IGraphicBundle& bundle);
  // Every current attribute, all marked set.
  IGraphicBundle graphicBundle() const;
  IGraphicContext& setPenColor(const IColor& color);
  IGraphicContext& setFillColor(const IColor& color);
  IGraphicContext& setMixMode(IGraphicBundle::MixMode mode);
  IGraphicContext& setPenType(IGraphicBundle::PenType type);
  IGraphicContext& setPenWidth(unsigned long width);
  IGraphicContext& setDrawOperation(IGraphicBundle::DrawOperation operation);
  IGraphicContext& setCurrentFont(const IFont& font);
  IFont currentFont() const { return font_; }

 private:
  HPS ps_ = nullptr;
  HDC ownDC_ = nullptr;
  HBITMAP ownBitmap_ = nullptr;
  IGraphicBundle bundle_;
  IFont font_;
};

class IGraphic {
 public:
  virtual ~IGraphic() = default;
  virtual IGraphic& drawOn(IGraphicContext& context) = 0;
};

// A line with both end points, in the pen's colour, type and width.
class IGLine : public IGraphic {
 public:
  IGLine(const IPoint& start, const IPoint& end) : start_(start), end_(end) {}
  IGLine& drawOn(IGraphicContext& context) override;

 private:
  IPoint start_;
  IPoint end_;
};

// A box as the platform draws one: both corners of the rectangle belong to it
// (from minXMinY to maxX, maxY inclusive). Filled with the fill colour and/or
// framed with the pen colour, as the draw operation says; every pixel is
// written once, so exclusive-or drawing twice restores the picture.
class IGRectangle : public IGraphic {
 public:
  explicit IGRectangle(const IRectangle& rectangle) : rectangle_(rectangle) {}
  IGRectangle& drawOn(IGraphicContext& context) override;

 private:
  IRectangle rectangle_;
};

// Text in the pen colour and the context's font, its baseline starting at the point.
class IGString : public IGraphic {
 public:
  IGString(std::string text, const IPoint& point) : text_(std::move(text)), point_(point) {}
  IGString& drawOn(IGraphicContext& context) override;

 private:
  std::string text_;
  IPoint point_;
};
