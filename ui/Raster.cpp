#include "ui/Raster.h"

#include <cstddef>
#include <cstring>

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

std::uint8_t* pixelAt(std::int32_t x, std::int32_t y) {
  return rasterBuffer + static_cast<std::ptrdiff_t>(y) * rasterPitch + x;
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

// Unsigned, so that a negative centre or radius never fits; summed in 64
// bits, so that a negative centre cannot wrap round into the raster.
bool fitsAlong(std::int32_t centre, std::int32_t radius, std::int32_t extent) {
  const std::uint64_t c = static_cast<std::uint32_t>(centre);
  const std::uint64_t r = static_cast<std::uint32_t>(radius);
  return c >= r && c + r < static_cast<std::uint32_t>(extent);
}

}  // namespace

int rasterSetBuffer(std::uint8_t* buffer) {
  rasterBuffer = buffer;
  return 0;
}

int rasterSetGeometry(std::int32_t width, std::int32_t height, std::int32_t pitch) {
  rasterWidth = width;
  rasterHeight = height;
  rasterPitch = pitch;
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
  // write the shared pixel once.
  if (!rasterPositionValid) {
    rasterPixel = pixelAt(rasterX, rasterY);
    rasterPositionValid = 1;
    writeKnownMode(rasterPixel, colour);
  }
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

  std::uint8_t* last = rasterPixel;
  if (dx > dy) {
    if (dy != 0) {
      last = rasterStepLine(rasterPixel, dy, dx, sx, sy, colour);
    } else if (rasterMixMode == rasterModeSet) {
      rasterFillBytes(sx > 0 ? rasterPixel + 1 : rasterPixel - dx, dx, colour);
      last = rasterPixel + static_cast<std::ptrdiff_t>(sx) * dx;
    } else {
      last = rasterRun(rasterPixel, dx, sx, colour);
    }
  } else if (dy > dx) {
    if (dx != 0)
      last = rasterStepLine(rasterPixel, dx, dy, sy, sx, colour);
    else
      last = rasterRun(rasterPixel, dy, sy, colour);
  } else if (dx != 0) {
    last = rasterRun(rasterPixel, dx, sx + sy, colour);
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
  for (std::int32_t row = y; row < y + height; ++row) rasterLine(x, row, x + width - 1, row, colour);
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
