#pragma once

#include <cstdint>

// Drawing primitives for a raster of one byte per pixel held in memory:
// lines, straight runs, filled rectangles and ellipse outlines, each pixel
// written in the current mix mode. Pixel (x, y) is the byte at
// rasterBuffer + y * rasterPitch + x, so rows may carry padding beyond the
// width.
//
// The drawing state below is process-wide and unguarded: use it from one
// thread only. The caller owns the raster; the primitives never allocate.
//
// Lines and rectangles are clipped to the raster's width and height: their
// pixels outside it are skipped, while the current position still moves to
// where the line ends, inside the raster or not. An ellipse is drawn only
// when it fits wholly inside. rasterRun and rasterStepLine work on bytes, not
// positions, and are not clipped: the caller keeps them inside the raster.
// Setting a new buffer or geometry forgets the current position, so the next
// line writes its start pixel.

// Mix modes. Lines' first pixels and ellipses write nothing for any other
// value; runs and the steps of a line take every other value as exclusive or.
constexpr std::int32_t rasterModeOr = 0;
constexpr std::int32_t rasterModeXor = 1;
constexpr std::int32_t rasterModeSet = 2;

extern std::uint8_t* rasterBuffer;  // pixel (0, 0)
extern std::int32_t rasterWidth;    // width and height bound all drawing; 0 or less holds no pixel
extern std::int32_t rasterHeight;
extern std::int32_t rasterPitch;    // bytes from one row to the next
extern std::int32_t rasterMixMode;  // starts as rasterModeSet
extern std::int32_t rasterX;        // the current position
extern std::int32_t rasterY;
extern std::int32_t rasterPositionValid;  // the position's pixel is written; rasterPixel is its byte
extern std::uint8_t* rasterPixel;          // null while the position lies outside the raster

int rasterSetBuffer(std::uint8_t* buffer);  // 0
int rasterSetGeometry(std::int32_t width, std::int32_t height, std::int32_t pitch);  // 0
int rasterSetMixMode(std::int32_t mode);  // 0

// Moves the current position without writing its pixel; the next line
// writes it.
void rasterMoveTo(std::int32_t x, std::int32_t y);

// A line from (x1, y1) to (x2, y2), both ends included; returns y2. A line
// that starts where the previous one ended leaves the shared pixel alone, so
// a polyline drawn in exclusive-or mode writes each of its pixels once (a
// closed one clears its starting pixel again), also where it leaves the
// raster and comes back.
std::int32_t rasterLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::uint8_t colour);
// A line from the current position to (x, y), which becomes the current
// position; returns y. Steep and shallow lines with both ends inside the
// raster are stepped with 16-bit counts: their longer side must stay below
// 32,768 pixels to be drawn right (it stays inside the raster either way).
// A line that leaves the raster is drawn exactly at any length, at a cost of
// at most one raster side.
std::int32_t rasterLineTo(std::int32_t x, std::int32_t y, std::uint8_t colour);

// count times: advances by step bytes and writes that pixel. Returns the
// last byte written, or start when count is 0.
std::uint8_t* rasterRun(std::uint8_t* start, std::int32_t count, std::int32_t step, std::uint8_t colour);
// A Bresenham walk of majorCount pixels from start (which it does not
// write); returns the last byte written. Both counts must stay below 32,768:
// they are kept in 16 bits.
std::uint8_t* rasterStepLine(std::uint8_t* start, std::int32_t minorCount, std::int32_t majorCount,
                             std::int32_t majorStep, std::int32_t minorStep, std::uint8_t colour);

// Fills the rectangle one row at a time from the top-left pixel (x, y),
// clipped to the raster. A width or height of 0 or less fills nothing and
// leaves the current position alone; otherwise the position ends at the end
// of the last row.
void rasterFillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::uint8_t colour);

// The outline of the ellipse with radii rx and ry around (cx, cy), each
// pixel written once; drawn only when it lies wholly inside the raster's
// width and height (a negative centre or radius never fits). Does not move
// the current position.
void rasterEllipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, std::uint8_t colour);

// Sets count bytes from p to value when p is given and count > 0; returns p.
std::uint8_t* rasterFillBytes(std::uint8_t* p, std::int32_t count, std::uint8_t value);
