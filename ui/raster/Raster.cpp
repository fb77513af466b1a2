#include "ui/raster/Raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

std::uint8_t* rasterBuffer = nullptr;
std::int32_t rasterWidth = 0;
std::int32_t rasterHeight = 0;
std::int32_t rasterPitch = 0;
std::int32_t rasterMixMode = rasterModeSet;
std::int32_t rasterX = 0;
std::int32_t rasterY = 0;
std::int32_t rasterPositionValid = 0;
std::uint8_t* rasterPixel = nullptr;

namespace {

std::uint8_t* pixelAt(std::int64_t x, std::int64_t y) {
  return rasterBuffer + static_cast<std::ptrdiff_t>(y) * rasterPitch + static_cast<std::ptrdiff_t>(x);
}

bool inside(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < rasterWidth && y >= 0 && y < rasterHeight;
}

// The strict writer: a mode it does not know writes nothing.
void writeKnownMode(std::uint8_t* p, std::uint8_t colour) {
  switch (rasterMixMode) {
    case rasterModeSet: *p = colour; break;
    case rasterModeOr: *p |= colour; break;
    case rasterModeXor: *p ^= colour; break;
    default: break;
  }
}

// The writer of runs and walks: any mode but set and or is exclusive or.
void writeRunMode(std::uint8_t* p, std::uint8_t colour) {
  if (rasterMixMode == rasterModeSet)
    *p = colour;
  else if (rasterMixMode == rasterModeOr)
    *p |= colour;
  else
    *p ^= colour;
}

// McIlroy's integer ellipse, one quadrant from (0, ry) to (rx, 0), each
// point handed to plot once. The terms grow as rx^2 * ry, so they are kept
// in 64 bits: 32 would overflow from radii of about 1,300.
template <typename Plot>
void walkEllipseQuadrant(std::int64_t rx, std::int64_t ry, Plot plot) {
  const std::int64_t a2 = rx * rx;
  const std::int64_t b2 = ry * ry;
  const std::int64_t crit1 = -(a2 / 4 + rx % 2 + b2);
  const std::int64_t crit2 = -(b2 / 4 + ry % 2 + a2);
  const std::int64_t crit3 = -(b2 / 4 + ry % 2);
  std::int64_t t = -a2 * ry;
  std::int64_t dxt = 0;
  std::int64_t dyt = -2 * a2 * ry;
  const std::int64_t d2xt = 2 * b2;
  const std::int64_t d2yt = 2 * a2;
  std::int64_t x = 0;
  std::int64_t y = ry;
  auto stepX = [&] {
    ++x;
    dxt += d2xt;
    t += dxt;
  };
  auto stepY = [&] {
    --y;
    dyt += d2yt;
    t += dyt;
  };
  while (y >= 0 && x <= rx) {
    plot(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    if (t + b2 * x <= crit1 || t + a2 * y <= crit3) {
      stepX();
    } else if (t - a2 * y > crit2) {
      stepY();
    } else {
      stepX();
      stepY();
    }
  }
}

// Signed and in 64 bits: a negative centre, radius or extent never fits,
// and no sum can wrap round into the raster.
bool fitsAlong(std::int64_t centre, std::int64_t radius, std::int64_t extent) {
  return radius >= 0 && centre - radius >= 0 && centre + radius < extent;
}

// Steps 1 to dx (or dy) of the line from (x0, y0) to (x1, y1) for a line
// that leaves the raster, writing only the pixels inside it. These are the
// pixels the Bresenham walk reaches: its error term starts at major / 2 and
// stays in [0, major), so after k major steps it has taken
// (k * minor + major - 1 - major / 2) / major minor steps. Computing that
// directly lets the walk visit only the steps whose major coordinate lies in
// the raster, so a line of any length costs at most one raster side; the
// terms fit in unsigned 64 bits because k and minor are at most major < 2^32.
void walkClipped(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint8_t colour) {
  const bool shallow = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
  const std::int64_t a0 = shallow ? x0 : y0;  // the major coordinate
  const std::int64_t a1 = shallow ? x1 : y1;
  const std::int64_t b0 = shallow ? y0 : x0;  // the minor one
  const std::int64_t b1 = shallow ? y1 : x1;
  const std::int64_t majorExtent = shallow ? rasterWidth : rasterHeight;
  const std::int64_t minorExtent = shallow ? rasterHeight : rasterWidth;
  const std::int64_t majorSign = a1 < a0 ? -1 : 1;
  const std::int64_t minorSign = b1 < b0 ? -1 : 1;
  const auto major = static_cast<std::uint64_t>(std::llabs(a1 - a0));
  const auto minor = static_cast<std::uint64_t>(std::llabs(b1 - b0));
  if (major == 0) return;

  std::int64_t first = majorSign > 0 ? -a0 : a0 - (majorExtent - 1);
  std::int64_t last = majorSign > 0 ? majorExtent - 1 - a0 : a0;
  first = std::max<std::int64_t>(first, 1);
  last = std::min<std::int64_t>(last, static_cast<std::int64_t>(major));
  for (std::int64_t k = first; k <= last; ++k) {
    const auto minorSteps = (static_cast<std::uint64_t>(k) * minor + (major - 1 - major / 2)) / major;
    const std::int64_t b = b0 + minorSign * static_cast<std::int64_t>(minorSteps);
    if (b < 0 || b >= minorExtent) continue;
    const std::int64_t a = a0 + majorSign * k;
    writeRunMode(shallow ? pixelAt(a, b) : pixelAt(b, a), colour);
  }
}

// The last pixel of a span of length >= 1 from start; a span reaching past
// the largest coordinate ends there.
std::int32_t lastOf(std::int32_t start, std::int32_t length) {
  const std::int64_t end = static_cast<std::int64_t>(start) + length - 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(end, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// A new raster forgets the current position: its byte belonged to the old
// one, and the next line must write its start pixel in the new one.
int rasterSetBuffer(std::uint8_t* buffer) {
  rasterBuffer = buffer;
  rasterPositionValid = 0;
  return 0;
}

int rasterSetGeometry(std::int32_t width, std::int32_t height, std::int32_t pitch) {
  rasterWidth = width;
  rasterHeight = height;
  rasterPitch = pitch;
  rasterPositionValid = 0;
  return 0;
}

int rasterSetMixMode(std::int32_t mode) {
  rasterMixMode = mode;
  return 0;
}

void rasterMoveTo(std::int32_t x, std::int32_t y) {
  rasterX = x;
  rasterY = y;
  rasterPositionValid = 0;
}

std::int32_t rasterLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        std::uint8_t colour) {
  if (x1 != rasterX || y1 != rasterY || !rasterPositionValid) rasterMoveTo(x1, y1);
  return rasterLineTo(x2, y2, colour);
}

std::int32_t rasterLineTo(std::int32_t x, std::int32_t y, std::uint8_t colour) {
  // A position already drawn to keeps its pixel, so lines joined end to end
  // write the shared pixel once, inside the raster or not.
  const bool startInside = inside(rasterX, rasterY);
  if (!rasterPositionValid) {
    rasterPositionValid = 1;
    if (startInside) writeKnownMode(pixelAt(rasterX, rasterY), colour);
  }
  if (!startInside || !inside(x, y)) {
    walkClipped(rasterX, rasterY, x, y, colour);
    rasterPixel = inside(x, y) ? pixelAt(x, y) : nullptr;
    rasterX = x;
    rasterY = y;
    return y;
  }

  // Both ends inside, so every pixel is (they lie in the box of the ends).
  // The start is taken from the position rather than from rasterPixel, which
  // a walk cut to 16 bits may have left elsewhere.
  std::uint8_t* const start = pixelAt(rasterX, rasterY);
  std::int32_t dx = x - rasterX;
  std::int32_t sx = 1;
  if (dx < 0) {
    dx = -dx;
    sx = -1;
  }
  std::int32_t dy = y - rasterY;
  std::int32_t sy = rasterPitch;
  if (dy < 0) {
    dy = -dy;
    sy = -rasterPitch;
  }

  std::uint8_t* last = start;
  if (dx > dy) {
    if (dy != 0) {
      last = rasterStepLine(start, dy, dx, sx, sy, colour);
    } else if (rasterMixMode == rasterModeSet) {
      rasterFillBytes(sx > 0 ? start + 1 : start - dx, dx, colour);
      last = start + static_cast<std::ptrdiff_t>(sx) * dx;
    } else {
      last = rasterRun(start, dx, sx, colour);
    }
  } else if (dy > dx) {
    if (dx != 0)
      last = rasterStepLine(start, dx, dy, sy, sx, colour);
    else
      last = rasterRun(start, dy, sy, colour);
  } else if (dx != 0) {
    last = rasterRun(start, dx, sx + sy, colour);
  }

  rasterPixel = last;
  rasterX = x;
  rasterY = y;
  return y;
}

std::uint8_t* rasterRun(std::uint8_t* start, std::int32_t count, std::int32_t step, std::uint8_t colour) {
  std::uint8_t* p = start;
  for (std::int32_t i = 0; i < count; ++i) {
    p += step;
    writeRunMode(p, colour);
  }
  return p;
}

std::uint8_t* rasterStepLine(std::uint8_t* start, std::int32_t minorCount, std::int32_t majorCount,
                             std::int32_t majorStep, std::int32_t minorStep, std::uint8_t colour) {
  const auto minor = static_cast<std::int16_t>(minorCount);
  const auto major = static_cast<std::int16_t>(majorCount);
  auto err = static_cast<std::int16_t>(major / 2);
  std::uint8_t* p = start;
  for (std::int16_t left = major; left > 0; --left) {
    err = static_cast<std::int16_t>(err - minor);
    p += majorStep;
    if (err < 0) {
      err = static_cast<std::int16_t>(err + major);
      p += minorStep;
    }
    writeRunMode(p, colour);
  }
  return p;
}

void rasterFillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::uint8_t colour) {
  // An empty rectangle draws nothing; a width of 0 would otherwise reach
  // the pixel left of x.
  if (width <= 0 || height <= 0) return;
  const std::int32_t right = lastOf(x, width);
  const std::int32_t bottom = lastOf(y, height);
  // Rows outside the raster would write nothing, so only those inside are
  // visited; a tall rectangle then costs no more than the raster's rows.
  const std::int64_t firstRow = std::max<std::int64_t>(y, 0);
  const std::int64_t lastRow = std::min<std::int64_t>(bottom, static_cast<std::int64_t>(rasterHeight) - 1);
  for (std::int64_t row = firstRow; row <= lastRow; ++row)
    rasterLine(x, static_cast<std::int32_t>(row), right, static_cast<std::int32_t>(row), colour);
  // A last row outside the raster writes nothing, but its line still leaves
  // the position at its end.
  if (bottom != lastRow || lastRow < firstRow) rasterLine(x, bottom, right, bottom, colour);
}

void rasterEllipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry, std::uint8_t colour) {
  if (!fitsAlong(cx, rx, rasterWidth) || !fitsAlong(cy, ry, rasterHeight)) return;
  // One walk draws the half below the centre, the other the half above;
  // each point on an axis belongs to one of them only, so every pixel is
  // written exactly once and exclusive-or drawing stays reversible.
  walkEllipseQuadrant(rx, ry, [&](std::int32_t x, std::int32_t y) {
    writeKnownMode(pixelAt(cx + x, cy + y), colour);
    if (x != 0 && y != 0) writeKnownMode(pixelAt(cx - x, cy + y), colour);
  });
  walkEllipseQuadrant(rx, ry, [&](std::int32_t x, std::int32_t y) {
    if (x != 0 || y != 0) writeKnownMode(pixelAt(cx - x, cy - y), colour);
    if (x != 0 && y != 0) writeKnownMode(pixelAt(cx + x, cy - y), colour);
  });
}

std::uint8_t* rasterFillBytes(std::uint8_t* p, std::int32_t count, std::uint8_t value) {
  if (p != nullptr && count > 0) std::memset(p, value, static_cast<std::size_t>(count));
  return p;
}
