#include "ui/raster/Raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

constexpr std::uint8_t outsideMark = 0xEE;  // row padding and the guards around the raster

// A raster with padding at the end of each row and guard bytes before and
// after it, so a test sees any byte written outside the pixels.
class Canvas {
 public:
  Canvas(int width, int height, int pitch, std::uint8_t background = 0)
      : width_(width), height_(height), pitch_(pitch), background_(background),
        bytes_(2 * guard + static_cast<std::size_t>(height) * pitch, outsideMark) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) at(x, y) = background;
    use();
  }

  // Makes this canvas the raster drawn on, with a fresh mode and position.
  void use(std::int32_t mode = rasterModeSet) {
    rasterSetBuffer(origin());
    rasterSetGeometry(width_, height_, pitch_);
    rasterSetMixMode(mode);
    rasterMoveTo(0, 0);
  }

  std::uint8_t* origin() { return bytes_.data() + guard; }
  std::uint8_t& at(int x, int y) { return origin()[y * pitch_ + x]; }
  std::uint8_t* address(int x, int y) { return &at(x, y); }

  Pixels changed() {
    Pixels result;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (at(x, y) != background_) result.insert({x, y});
    return result;
  }

  bool outsideUntouched() {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      const auto offset = static_cast<std::ptrdiff_t>(i) - guard;
      const bool pixel = offset >= 0 && offset < static_cast<std::ptrdiff_t>(height_) * pitch_ &&
                         offset % pitch_ < width_;
      if (!pixel && bytes_[i] != outsideMark) return false;
    }
    return true;
  }

  std::vector<std::uint8_t> picture() const { return bytes_; }

 private:
  static constexpr int guard = 64;
  int width_, height_, pitch_;
  std::uint8_t background_;
  std::vector<std::uint8_t> bytes_;
};

// A picture to compare as text: '#' where a pixel changed.
std::string drawing(Canvas& canvas, int width, int height) {
  std::string text;
  const Pixels changed = canvas.changed();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) text += changed.count({x, y}) ? '#' : '.';
    text += '\n';
  }
  return text;
}

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Pixels pixels;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class RasterLineTest : public ::testing::TestWithParam<LineCase> {};

// Every mode writes the same pixels on a blank raster, each once (an
// exclusive-or pixel written twice would be blank again), and the line
// leaves the current position on its end.
TEST_P(RasterLineTest, WritesEachPixelOfTheLineOnce) {
  const LineCase& c = GetParam();
  for (std::int32_t mode : {rasterModeSet, rasterModeOr, rasterModeXor}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Canvas canvas(12, 10, 16);
    canvas.use(mode);
    EXPECT_EQ(rasterLine(c.x1, c.y1, c.x2, c.y2, 0x5A), c.y2);
    EXPECT_EQ(canvas.changed(), c.pixels);
    for (auto [x, y] : c.pixels) EXPECT_EQ(canvas.at(x, y), 0x5A) << x << "," << y;
    EXPECT_TRUE(canvas.outsideUntouched());
    EXPECT_EQ(rasterX, c.x2);
    EXPECT_EQ(rasterY, c.y2);
    EXPECT_TRUE(rasterPositionValid);
    EXPECT_EQ(rasterPixel, canvas.address(c.x2, c.y2));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RasterLineTest,
    ::testing::Values(
        LineCase{"ShallowDownRight", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        LineCase{"ShallowUpLeft", 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        LineCase{"ShallowUpRight",
                 1, 8, 9, 5,
                 {{1, 8}, {2, 8}, {3, 7}, {4, 7}, {5, 7}, {6, 6}, {7, 6}, {8, 5}, {9, 5}}},
        LineCase{"SteepDownRight", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        LineCase{"SteepUpLeft", 2, 5, 0, 0, {{2, 5}, {2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
        LineCase{"HorizontalRight", 3, 4, 7, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        LineCase{"HorizontalLeft", 7, 4, 3, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        LineCase{"HorizontalToLastColumn", 9, 0, 11, 0, {{9, 0}, {10, 0}, {11, 0}}},
        LineCase{"VerticalDown", 5, 1, 5, 4, {{5, 1}, {5, 2}, {5, 3}, {5, 4}}},
        LineCase{"VerticalUp", 5, 4, 5, 1, {{5, 1}, {5, 2}, {5, 3}, {5, 4}}},
        LineCase{"DiagonalDownRight", 1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        LineCase{"DiagonalUpRight", 1, 6, 4, 3, {{1, 6}, {2, 5}, {3, 4}, {4, 3}}},
        LineCase{"DiagonalDownLeft", 6, 2, 3, 5, {{6, 2}, {5, 3}, {4, 4}, {3, 5}}},
        LineCase{"SinglePoint", 5, 5, 5, 5, {{5, 5}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct ModeCase {
  std::int32_t mode;
  std::uint8_t firstPixel;  // the line's start pixel and the ellipse
  std::uint8_t laterPixels;  // the rest of each line
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

class RasterModeTest : public ::testing::TestWithParam<ModeCase> {};

// On 0x0F with colour 0x3C: set 0x3C, or 0x3F, exclusive or 0x33. Unknown
// modes leave a line's first pixel and the ellipse alone but step the rest
// of a line in exclusive or.
TEST_P(RasterModeTest, WritesPixelsByMode) {
  const ModeCase& c = GetParam();
  Canvas canvas(20, 20, 20, 0x0F);
  canvas.use(c.mode);
  rasterLine(0, 0, 3, 0, 0x3C);   // horizontal: one block in set mode
  rasterLine(0, 2, 2, 9, 0x3C);   // steep
  rasterLine(5, 2, 5, 9, 0x3C);   // vertical
  rasterLine(9, 9, 7, 11, 0x3C);  // diagonal
  rasterEllipse(14, 14, 3, 3, 0x3C);

  for (auto [x, y] : {std::pair{0, 0}, {0, 2}, {5, 2}, {9, 9}}) EXPECT_EQ(canvas.at(x, y), c.firstPixel);
  for (auto [x, y] : {std::pair{1, 0}, {3, 0}, {2, 9}, {5, 3}, {5, 9}, {7, 11}})
    EXPECT_EQ(canvas.at(x, y), c.laterPixels) << x << "," << y;
  EXPECT_EQ(canvas.at(14, 11), c.firstPixel);
  EXPECT_EQ(canvas.at(17, 14), c.firstPixel);
  EXPECT_TRUE(canvas.outsideUntouched());
}

INSTANTIATE_TEST_SUITE_P(Table, RasterModeTest,
                         ::testing::Values(ModeCase{rasterModeSet, 0x3C, 0x3C}, ModeCase{rasterModeOr, 0x3F, 0x3F},
                                           ModeCase{rasterModeXor, 0x33, 0x33}, ModeCase{3, 0x0F, 0x33},
                                           ModeCase{-1, 0x0F, 0x33}));

TEST(RasterJoinTest, LinesJoinedEndToEndWriteTheSharedPixelOnce) {
  Canvas canvas(12, 8, 12);
  canvas.use(rasterModeXor);
  rasterLine(0, 0, 10, 0, 0x21);
  rasterLine(10, 0, 10, 5, 0x21);
  EXPECT_EQ(canvas.at(10, 0), 0x21);
  EXPECT_EQ(canvas.changed().size(), 16u);

  rasterMoveTo(5, 5);
  rasterLine(5, 5, 5, 5, 0x21);
  EXPECT_EQ(canvas.at(5, 5), 0x21);
  rasterLine(5, 5, 5, 5, 0x21);
  EXPECT_EQ(canvas.at(5, 5), 0x21);

  // A move, even to the current position, makes the next line write its start.
  rasterMoveTo(5, 5);
  rasterLine(5, 5, 5, 5, 0x21);
  EXPECT_EQ(canvas.at(5, 5), 0);
}

struct Shape {
  const char* name;
  std::function<void(std::uint8_t colour)> draw;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class RasterXorTest : public ::testing::TestWithParam<Shape> {};

// Drawn in exclusive or, a shape changes the same pixels as in set mode
// (so none is written twice), and drawing it again restores the picture.
TEST_P(RasterXorTest, DrawingTwiceRestoresThePicture) {
  constexpr int width = 24, height = 20, pitch = 28;
  Canvas reference(width, height, pitch);
  reference.use(rasterModeSet);
  GetParam().draw(0xFF);
  const Pixels expected = reference.changed();
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(reference.outsideUntouched());

  Canvas canvas(width, height, pitch);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) canvas.at(x, y) = static_cast<std::uint8_t>((x * 7 + y * 13) & 0x7F);
  const std::vector<std::uint8_t> before = canvas.picture();
  canvas.use(rasterModeXor);
  GetParam().draw(0xFF);
  Pixels xored;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.at(x, y) != static_cast<std::uint8_t>((x * 7 + y * 13) & 0x7F)) xored.insert({x, y});
  EXPECT_EQ(xored, expected);

  GetParam().draw(0xFF);
  EXPECT_EQ(canvas.picture(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RasterXorTest,
    ::testing::Values(Shape{"Polyline",
                            [](std::uint8_t c) {
                              // shallow, steep, left, up, diagonal, down
                              const int points[][2] = {{1, 1}, {8, 3}, {9, 9}, {4, 9}, {4, 5}, {2, 7}, {2, 12}};
                              for (int i = 0; i + 1 < 7; ++i)
                                rasterLine(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], c);
                            }},
                      Shape{"PolylineLeavingTheRaster",
                            [](std::uint8_t c) {
                              // joins inside and outside the raster
                              const int points[][2] = {{-3, 2}, {10, -4}, {30, 8}, {12, 25}, {5, 10}, {-6, 14}, {8, 6}};
                              for (int i = 0; i + 1 < 7; ++i)
                                rasterLine(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], c);
                            }},
                      Shape{"Rectangle", [](std::uint8_t c) { rasterFillRect(3, 4, 21, 7, c); }},
                      Shape{"RectangleOverTheEdges", [](std::uint8_t c) { rasterFillRect(-3, 15, 40, 9, c); }},
                      Shape{"Ellipse", [](std::uint8_t c) { rasterEllipse(11, 9, 11, 7, c); }}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST(RasterEllipseTest, DrawsMcIlroysOutline) {
  Canvas canvas(7, 5, 8);
  rasterEllipse(3, 2, 3, 2, 0x01);
  EXPECT_EQ(drawing(canvas, 7, 5),
            "..###..\n"
            "##...##\n"
            "#.....#\n"
            "##...##\n"
            "..###..\n");
  EXPECT_TRUE(canvas.outsideUntouched());
}

// For many radii, including flat ones: an exclusive-or outline equals the
// set one (every pixel once), it is symmetric about its centre lines, it
// reaches the four extreme points, and it never leaves its bounding box.
TEST(RasterEllipseTest, WritesEveryOutlinePixelOnce) {
  constexpr int cx = 12, cy = 10;
  for (int rx = 0; rx <= 12; ++rx) {
    for (int ry = 0; ry <= 10; ++ry) {
      SCOPED_TRACE(std::to_string(rx) + "x" + std::to_string(ry));
      Canvas set(25, 21, 28);
      rasterEllipse(cx, cy, rx, ry, 0x81);
      Canvas xored(25, 21, 28);
      xored.use(rasterModeXor);
      rasterEllipse(cx, cy, rx, ry, 0x81);
      const Pixels pixels = set.changed();
      ASSERT_EQ(xored.changed(), pixels);
      for (auto [x, y] : pixels) {
        ASSERT_EQ(xored.at(x, y), 0x81);
        ASSERT_TRUE(pixels.count({2 * cx - x, y}) && pixels.count({x, 2 * cy - y}));
        ASSERT_LE(std::abs(x - cx), rx);
        ASSERT_LE(std::abs(y - cy), ry);
      }
      for (auto point : {std::pair{cx - rx, cy}, {cx + rx, cy}, {cx, cy - ry}, {cx, cy + ry}})
        ASSERT_TRUE(pixels.count(point));
      ASSERT_TRUE(xored.outsideUntouched());
    }
  }
}

struct FitCase {
  int cx, cy, rx, ry;
  bool drawn;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << "centre " << c.cx << "," << c.cy << " radii " << c.rx << "," << c.ry;
}

class RasterEllipseFitTest : public ::testing::TestWithParam<FitCase> {};

// A 20 x 10 raster with row padding: an ellipse touching an edge is drawn,
// one pixel further it is not drawn at all. Negative values never fit, even
// where a 32-bit sum would wrap back into the raster (-2 + 3).
TEST_P(RasterEllipseFitTest, DrawsOnlyWhenItFits) {
  const FitCase& c = GetParam();
  Canvas canvas(20, 10, 24);
  rasterEllipse(c.cx, c.cy, c.rx, c.ry, 0x44);
  EXPECT_EQ(!canvas.changed().empty(), c.drawn);
  EXPECT_TRUE(canvas.outsideUntouched());
}

INSTANTIATE_TEST_SUITE_P(Table, RasterEllipseFitTest,
                         ::testing::Values(FitCase{3, 3, 3, 3, true}, FitCase{16, 6, 3, 3, true},
                                           FitCase{2, 5, 3, 1, false}, FitCase{17, 5, 3, 1, false},
                                           FitCase{10, 1, 1, 2, false}, FitCase{10, 8, 1, 2, false},
                                           FitCase{-1, 5, 1, 1, false}, FitCase{-2, 5, 3, 1, false},
                                           FitCase{5, -1, 1, 1, false}, FitCase{5, 5, -1, 1, false},
                                           FitCase{5, 5, 1, -1, false}, FitCase{0, 0, 0, 0, true},
                                           FitCase{19, 9, 0, 0, true}, FitCase{20, 5, 0, 0, false}));

TEST(RasterEllipseTest, ZeroRadiiWriteOnlyTheCentre) {
  Canvas canvas(10, 10, 10);
  canvas.use(rasterModeXor);
  rasterEllipse(4, 6, 0, 0, 0x10);
  EXPECT_EQ(canvas.changed(), (Pixels{{4, 6}}));
  EXPECT_EQ(canvas.at(4, 6), 0x10);
}

TEST(RasterEllipseTest, NothingFitsARasterOfNoSize) {
  rasterSetBuffer(nullptr);
  rasterSetGeometry(0, 0, 0);
  rasterEllipse(0, 0, 0, 0, 0x10);  // would write through a null pointer
}

struct RectCase {
  const char* name;
  int x, y, width, height;
  Pixels pixels;
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class RasterFillRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RasterFillRectTest, FillsRowByRow) {
  const RectCase& c = GetParam();
  Canvas canvas(8, 6, 11);
  rasterMoveTo(7, 5);
  rasterFillRect(c.x, c.y, c.width, c.height, 0x77);
  EXPECT_EQ(canvas.changed(), c.pixels);
  EXPECT_TRUE(canvas.outsideUntouched());
  if (c.width > 0 && c.height > 0) {
    EXPECT_EQ(rasterX, c.x + c.width - 1);
    EXPECT_EQ(rasterY, c.y + c.height - 1);
    EXPECT_EQ(rasterPixel, canvas.address(rasterX, rasterY));
  } else {
    EXPECT_EQ(rasterX, 7);
    EXPECT_EQ(rasterY, 5);
    EXPECT_FALSE(rasterPositionValid);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RasterFillRectTest,
    ::testing::Values(RectCase{"HeightZero", 2, 2, 3, 0, {}}, RectCase{"HeightNegative", 2, 2, 3, -2, {}},
                      RectCase{"WidthZero", 2, 2, 0, 3, {}}, RectCase{"WidthNegative", 4, 1, -2, 2, {}},
                      RectCase{"WidthOne", 3, 1, 1, 4, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
                      RectCase{"OnePixel", 0, 0, 1, 1, {{0, 0}}},
                      RectCase{"ToTheLastColumnAndRow",
                               5, 4, 3, 2,
                               {{5, 4}, {6, 4}, {7, 4}, {5, 5}, {6, 5}, {7, 5}}}),
    [](const ::testing::TestParamInfo<RectCase>& info) { return std::string(info.param.name); });

struct ClipCase {
  const char* name;
  int x1, y1, x2, y2;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class RasterClipLineTest : public ::testing::TestWithParam<ClipCase> {};

// A line leaving a 12 x 10 raster writes, each once, exactly the pixels the
// same line has inside that window when drawn whole on a larger raster, and
// nothing outside; the position still ends on the line's end.
TEST_P(RasterClipLineTest, WritesOnlyThePartInsideTheRaster) {
  const ClipCase& c = GetParam();
  constexpr int width = 12, height = 10, left = 24, top = 20;
  for (std::int32_t mode : {rasterModeSet, rasterModeXor}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    Canvas whole(60, 50, 64);
    whole.use(mode);
    rasterLine(c.x1 + left, c.y1 + top, c.x2 + left, c.y2 + top, 0x5A);
    Pixels expected;
    for (auto [x, y] : whole.changed())
      if (x >= left && x < left + width && y >= top && y < top + height) expected.insert({x - left, y - top});

    Canvas canvas(width, height, 16);
    canvas.use(mode);
    EXPECT_EQ(rasterLine(c.x1, c.y1, c.x2, c.y2, 0x5A), c.y2);
    EXPECT_EQ(canvas.changed(), expected);
    for (auto [x, y] : expected) EXPECT_EQ(canvas.at(x, y), 0x5A) << x << "," << y;
    EXPECT_TRUE(canvas.outsideUntouched());
    EXPECT_EQ(rasterX, c.x2);
    EXPECT_EQ(rasterY, c.y2);
    EXPECT_TRUE(rasterPositionValid);
    const bool endInside = c.x2 >= 0 && c.x2 < width && c.y2 >= 0 && c.y2 < height;
    EXPECT_EQ(rasterPixel, endInside ? canvas.address(c.x2, c.y2) : nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RasterClipLineTest,
    ::testing::Values(ClipCase{"InFromTheLeft", -5, 2, 6, 5}, ClipCase{"OutOfTheRight", 3, 7, 17, 1},
                      ClipCase{"AcrossFromCornerToCorner", -4, -3, 15, 12},
                      ClipCase{"SteepThroughTopAndBottom", 4, -8, 8, 16},
                      ClipCase{"VerticalThroughTopAndBottom", 6, -3, 6, 12},
                      ClipCase{"HorizontalInFromTheRight", 20, 4, 5, 4},
                      ClipCase{"HorizontalOutOfTheLeft", 5, 9, -6, 9},
                      ClipCase{"DiagonalAcrossTheCorner", -3, 5, 5, -3},
                      ClipCase{"OnlyItsEndInside", 11, -4, 11, 0},
                      ClipCase{"WhollyAbove", -2, -1, 14, -6},
                      ClipCase{"PassingTheCorner", 10, -3, 14, 1}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// Ends far outside, as far as 32-bit coordinates go: the line is drawn
// exactly (a half-way step lands at x = 1 or y = 0), without a walk over
// its whole length.
TEST(RasterClipTest, LinesAsLongAsCoordinatesGo) {
  constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  Canvas canvas(12, 10, 16);
  rasterLine(-2000000000, 5, 2000000000, 6, 0x01);
  Pixels expected{{0, 5}};
  for (int x = 1; x < 12; ++x) expected.insert({x, 6});
  EXPECT_EQ(canvas.changed(), expected);
  EXPECT_EQ(rasterX, 2000000000);
  EXPECT_TRUE(rasterPositionValid);
  EXPECT_EQ(rasterPixel, nullptr);

  Canvas steep(12, 10, 16);
  rasterLine(5, lowest, 6, highest, 0x01);
  expected.clear();
  for (int y = 0; y < 10; ++y) expected.insert({6, y});
  EXPECT_EQ(steep.changed(), expected);
  EXPECT_TRUE(steep.outsideUntouched());
}

constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();

struct ClipRectCase {
  const char* name;
  std::int32_t x, y, width, height;
};

void PrintTo(const ClipRectCase& c, std::ostream* os) { *os << c.name; }

class RasterClipRectTest : public ::testing::TestWithParam<ClipRectCase> {};

// Fills, each pixel once, the rectangle's part inside an 8 x 6 raster and
// nothing else, and leaves the position at the end of the last row (its
// right edge cut at the largest coordinate), inside the raster or not.
TEST_P(RasterClipRectTest, FillsOnlyThePartInsideTheRaster) {
  const ClipRectCase& c = GetParam();
  Canvas canvas(8, 6, 11);
  canvas.use(rasterModeXor);
  rasterFillRect(c.x, c.y, c.width, c.height, 0x77);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{c.x} + c.width - 1, largest);
  const std::int64_t bottom = std::int64_t{c.y} + c.height - 1;
  Pixels expected;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      if (x >= c.x && x <= right && y >= c.y && y <= bottom) expected.insert({x, y});
  EXPECT_EQ(canvas.changed(), expected);
  for (auto [x, y] : expected) EXPECT_EQ(canvas.at(x, y), 0x77) << x << "," << y;
  EXPECT_TRUE(canvas.outsideUntouched());
  EXPECT_EQ(rasterX, right);
  EXPECT_EQ(rasterY, bottom);
  EXPECT_TRUE(rasterPositionValid);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RasterClipRectTest,
    ::testing::Values(ClipRectCase{"OverTheTopLeft", -2, -3, 5, 5}, ClipRectCase{"OverTheBottomRight", 5, 4, 10, 10},
                      ClipRectCase{"CoveringTheRaster", -100, -100, 300, 300},
                      ClipRectCase{"WhollyLeft", -9, 1, 4, 3}, ClipRectCase{"WhollyAbove", 1, -7, 3, 4},
                      ClipRectCase{"WhollyBelow", 1, 7, 3, 4},
                      // about two thousand million rows, all but six outside
                      ClipRectCase{"TallFromFarAbove", 2, -2000000000, 3, largest},
                      ClipRectCase{"ReachingPastTheLargestCoordinate", 3, 2, largest, 2000000000}),
    [](const ::testing::TestParamInfo<ClipRectCase>& info) { return std::string(info.param.name); });

// A raster of negative width or height holds no pixel: nothing fits, nothing
// is drawn (unsigned, a negative width would be taken as a huge one).
TEST(RasterClipTest, ARasterOfNegativeSizeHoldsNoPixel) {
  for (auto [width, height] : {std::pair{-20, 10}, {20, -10}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Canvas canvas(20, 10, 24);
    rasterSetGeometry(width, height, 24);
    rasterEllipse(5, 5, 2, 2, 0x44);
    rasterLine(1, 1, 8, 3, 0x44);
    rasterFillRect(0, 0, 5, 5, 0x44);
    EXPECT_TRUE(canvas.changed().empty());
    EXPECT_TRUE(canvas.outsideUntouched());
  }
}

// After a new buffer or geometry, a line from where the last one ended
// writes its start pixel again: the old position's byte belonged to the old
// raster.
TEST(RasterClipTest, ANewRasterForgetsThePosition) {
  Canvas first(10, 8, 12);
  Canvas second(10, 8, 12);
  first.use(rasterModeXor);
  rasterLine(0, 3, 3, 3, 0x21);
  rasterSetBuffer(second.origin());
  rasterLine(3, 3, 6, 3, 0x21);
  EXPECT_EQ(second.changed(), (Pixels{{3, 3}, {4, 3}, {5, 3}, {6, 3}}));
  EXPECT_EQ(first.changed(), (Pixels{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

  rasterSetGeometry(10, 8, 12);
  rasterLine(6, 3, 8, 3, 0x21);
  EXPECT_EQ(second.changed(), (Pixels{{3, 3}, {4, 3}, {5, 3}, {7, 3}, {8, 3}}));  // (6, 3) written twice
  EXPECT_TRUE(rasterPositionValid);
}

TEST(RasterRunTest, RunsAndWalksReturnTheLastByteWritten) {
  Canvas canvas(10, 10, 10);
  std::uint8_t* start = canvas.address(2, 2);
  EXPECT_EQ(rasterRun(start, 0, 11, 0x01), start);
  EXPECT_TRUE(canvas.changed().empty());
  EXPECT_EQ(rasterRun(start, 3, 11, 0x01), canvas.address(5, 5));
  EXPECT_EQ(canvas.changed(), (Pixels{{3, 3}, {4, 4}, {5, 5}}));

  EXPECT_EQ(rasterStepLine(canvas.address(0, 9), 2, 4, 1, -10, 0x02), canvas.address(4, 7));
  EXPECT_EQ(canvas.at(0, 9), 0);
}

// The walk keeps its counts and its error term in 16 bits: it takes up to
// 32,767 steps, with as many side steps as asked for (a walk whose steps
// both move one byte to the right lands minor + major bytes on), and a
// longer walk is cut to its low 16 bits.
TEST(RasterRunTest, WalksUpTo32767Steps) {
  constexpr int width = 32768;
  Canvas canvas(width, 2, width);
  EXPECT_EQ(rasterStepLine(canvas.address(0, 0), 1, 32767, 1, width, 0x09), canvas.address(32767, 1));
  EXPECT_EQ(canvas.changed().size(), 32767u);
  EXPECT_EQ(canvas.at(16383, 0), 0x09);
  EXPECT_EQ(canvas.at(16384, 1), 0x09);

  Canvas row(2 * width, 1, 2 * width);
  EXPECT_EQ(rasterStepLine(row.address(0, 0), 32766, 32767, 1, 1, 0x09), row.address(32767 + 32766, 0));

  Canvas untouched(width, 2, width);
  EXPECT_EQ(rasterStepLine(untouched.address(0, 0), 1, 32768, 1, width, 0x09), untouched.address(0, 0));
  EXPECT_TRUE(untouched.changed().empty());
}

TEST(RasterRunTest, FillBytesIgnoresNoPointerAndNoCount) {
  std::uint8_t bytes[4] = {0, 0, 0, 0};
  EXPECT_EQ(rasterFillBytes(nullptr, 4, 0xAB), nullptr);
  EXPECT_EQ(rasterFillBytes(bytes, 0, 0xAB), bytes);
  EXPECT_EQ(rasterFillBytes(bytes, -1, 0xAB), bytes);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(rasterFillBytes(bytes, 3, 0xAB), bytes);
  EXPECT_EQ(bytes[2], 0xAB);
  EXPECT_EQ(bytes[3], 0);
}

}  // namespace
