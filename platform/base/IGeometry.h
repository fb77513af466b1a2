#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Points, sizes, rectangles, colours and fonts of the window layer. All in
// pixels with the window system's orientation: the origin at the lower-left
// corner, y growing upwards. Plain values, usable on any thread.

class IPoint {
 public:
  constexpr IPoint(long x = 0, long y = 0) : x_(x), y_(y) {}
  constexpr long x() const { return x_; }
  constexpr long y() const { return y_; }
  constexpr bool operator==(const IPoint&) const = default;

 private:
  long x_;
  long y_;
};

class ISize {
 public:
  constexpr ISize(long width = 0, long height = 0) : width_(width), height_(height) {}
  constexpr long width() const { return width_; }
  constexpr long height() const { return height_; }
  constexpr bool operator==(const ISize&) const = default;

 private:
  long width_;
  long height_;
};

// An area from (minX, minY) up to, not including, (maxX, maxY), as the window
// system's fills, copies and repaint areas take it.
class IRectangle {
 public:
  constexpr IRectangle() = default;
  constexpr IRectangle(long minX, long minY, long maxX, long maxY)
      : minX_(minX), minY_(minY), maxX_(maxX), maxY_(maxY) {}
  constexpr IRectangle(const IPoint& origin, const ISize& size)
      : IRectangle(origin.x(), origin.y(), origin.x() + size.width(), origin.y() + size.height()) {}

  constexpr long minX() const { return minX_; }
  constexpr long minY() const { return minY_; }
  constexpr long maxX() const { return maxX_; }
  constexpr long maxY() const { return maxY_; }
  constexpr long left() const { return minX_; }
  constexpr long bottom() const { return minY_; }
  constexpr long right() const { return maxX_; }
  constexpr long top() const { return maxY_; }
  constexpr long width() const { return maxX_ - minX_; }
  constexpr long height() const { return maxY_ - minY_; }
  constexpr IPoint minXMinY() const { return {minX_, minY_}; }
  constexpr ISize size() const { return {width(), height()}; }
  constexpr bool isEmpty() const { return width() <= 0 || height() <= 0; }
  constexpr bool operator==(const IRectangle&) const = default;

 private:
  long minX_ = 0;
  long minY_ = 0;
  long maxX_ = 0;
  long maxY_ = 0;
};

class IColor {
 public:
  constexpr IColor(unsigned char red = 0, unsigned char green = 0, unsigned char blue = 0)
      : red_(red), green_(green), blue_(blue) {}
  constexpr unsigned char redMix() const { return red_; }
  constexpr unsigned char greenMix() const { return green_; }
  constexpr unsigned char blueMix() const { return blue_; }
  constexpr std::uint32_t asRGBLong() const { return (red_ << 16) | (green_ << 8) | blue_; }
  constexpr bool operator==(const IColor&) const = default;

  // The class library's named colours (the 16-colour palette).
  static constexpr IColor black() { return {0, 0, 0}; }
  static constexpr IColor white() { return {255, 255, 255}; }
  static constexpr IColor red() { return {255, 0, 0}; }
  static constexpr IColor green() { return {0, 255, 0}; }
  static constexpr IColor blue() { return {0, 0, 255}; }
  static constexpr IColor yellow() { return {255, 255, 0}; }
  static constexpr IColor cyan() { return {0, 255, 255}; }
  static constexpr IColor pink() { return {255, 0, 255}; }
  static constexpr IColor darkGray() { return {128, 128, 128}; }
  static constexpr IColor paleGray() { return {204, 204, 204}; }
  static constexpr IColor darkRed() { return {128, 0, 0}; }
  static constexpr IColor darkGreen() { return {0, 128, 0}; }
  static constexpr IColor darkBlue() { return {0, 0, 128}; }
  static constexpr IColor darkCyan() { return {0, 128, 128}; }
  static constexpr IColor darkPink() { return {128, 0, 128}; }
  static constexpr IColor brown() { return {128, 128, 0}; }

 private:
  unsigned char red_;
  unsigned char green_;
  unsigned char blue_;
};

// A font by the platform's name and point size. "WarpSans", "WarpSans Bold",
// "Helv" and "Arial" are shown in free fonts of similar shape (docs/platform/ui.md).
class IFont {
 public:
  IFont(std::string name = "WarpSans", int pointSize = 9) : name_(std::move(name)), pointSize_(pointSize) {}
  const std::string& name() const { return name_; }
  int pointSize() const { return pointSize_; }
  bool isBold() const { return bold_; }
  IFont& setBold(bool bold = true) {
    bold_ = bold;
    return *this;
  }
  IFont& setPointSize(int pointSize) {
    pointSize_ = pointSize;
    return *this;
  }
  bool operator==(const IFont&) const = default;

  // Measures in pixels as the font shows on the screen (window layer, with
  // the application object): the average width of a character, and the
  // width of a text.
  long avgCharWidth() const;
  long textWidth(const std::string& text) const;

 private:
  std::string name_;
  int pointSize_;
  bool bold_ = false;
};

// A style: a set of flags of one window class. Flags of different classes may
// share bits; each class reads only its own and IWindow's.
class IStyle {
 public:
  constexpr IStyle(std::uint64_t bits = 0) : bits_(bits) {}
  constexpr std::uint64_t asUnsignedLong() const { return bits_; }
  constexpr bool contains(IStyle flags) const { return (bits_ & flags.bits_) == flags.bits_; }
  constexpr IStyle operator|(IStyle other) const { return bits_ | other.bits_; }
  constexpr IStyle operator-(IStyle other) const { return bits_ & ~other.bits_; }
  constexpr bool operator==(const IStyle&) const = default;

 private:
  std::uint64_t bits_;
};
