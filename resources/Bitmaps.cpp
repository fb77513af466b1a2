#include "resources/Resources.h"

#include <iterator>

namespace resources {
namespace {

// Pictures drawn by bitmaps/draw_bitmaps.py.
#include "resources/bitmaps/bitmap1.xpm"
#include "resources/bitmaps/bitmap2.xpm"
#include "resources/bitmaps/bitmap3.xpm"
#include "resources/bitmaps/bitmap4.xpm"
#include "resources/bitmaps/bitmap5.xpm"
#include "resources/bitmaps/bitmap6.xpm"
#include "resources/bitmaps/bitmap7.xpm"
#include "resources/bitmaps/bitmap7_large.xpm"
#include "resources/bitmaps/bitmap8.xpm"
#include "resources/bitmaps/bitmap8_large.xpm"
#include "resources/bitmaps/bitmap9.xpm"
#include "resources/bitmaps/bitmap10.xpm"
#include "resources/bitmaps/bitmap11.xpm"
#include "resources/bitmaps/bitmap12.xpm"
#include "resources/bitmaps/bitmap13.xpm"
#include "resources/bitmaps/bitmap14.xpm"
#include "resources/bitmaps/bitmap15.xpm"
#include "resources/bitmaps/bitmap16.xpm"
#include "resources/bitmaps/bitmap15251.xpm"
#include "resources/bitmaps/bitmap15252.xpm"
#include "resources/bitmaps/bitmap15253.xpm"
#include "resources/bitmaps/bitmap15254.xpm"
#include "resources/bitmaps/bitmap15260.xpm"
#include "resources/bitmaps/bitmap15261.xpm"
#include "resources/bitmaps/bitmap15262.xpm"
#include "resources/bitmaps/icon15000.xpm"

// Bitmaps 1 to 16: the control canvas's transport and zoom buttons (7 and 8
// are bitmap arrays with a larger picture for large desktops); 15251 to 15254
// and 15260 to 15262: the tool bar's buttons.
constexpr IBitmapTemplate bitmaps[] = {
    {1, bitmap1},         {2, bitmap2},         {3, bitmap3},
    {4, bitmap4},         {5, bitmap5},         {6, bitmap6},
    {7, bitmap7, bitmap7_large},                {8, bitmap8, bitmap8_large},
    {9, bitmap9},         {10, bitmap10},       {11, bitmap11},
    {12, bitmap12},       {13, bitmap13},       {14, bitmap14},
    {15, bitmap15},       {16, bitmap16},       {15251, bitmap15251},
    {15252, bitmap15252}, {15253, bitmap15253}, {15254, bitmap15254},
    {15260, bitmap15260}, {15261, bitmap15261}, {15262, bitmap15262},
};

constexpr IBitmapTemplate icons[] = {
    {15000, icon15000},
};

template <std::size_t N>
const IBitmapTemplate* find(const IBitmapTemplate (&table)[N], unsigned long id) {
  for (const IBitmapTemplate& entry : table)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace

const IBitmapTemplate* findBitmap(unsigned long id) { return find(bitmaps, id); }
const IBitmapTemplate* findIcon(unsigned long id) { return find(icons, id); }

}  // namespace resources
