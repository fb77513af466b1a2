/*
 * Ties each bitmap and icon id to a picture compiled into the program and looks the pictures up by
 * id. The picture files are included inside the unnamed namespace, so their arrays stay private
 * here, and they must come before the tables that point to them. Both public functions run the
 * same search over their own table and return a pointer into constant data, which stays valid for
 * the whole run and is not the caller's to free.
 */
#include "resources/Resources.h"

#include "resources/ResourceIds.h"

#include <iterator>

namespace resources {
namespace {

namespace bitmap = ids::bitmap;
namespace icon = ids::icon;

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
    {bitmap::kStop, bitmap1},
    {bitmap::kPlay, bitmap2},
    {bitmap::kPause, bitmap3},
    {bitmap::kPlayInRing, bitmap4},
    {bitmap::kLoop, bitmap5},
    {bitmap::kToStart, bitmap6},
    {bitmap::kFastBack, bitmap7, bitmap7_large},
    {bitmap::kFastForward, bitmap8, bitmap8_large},
    {bitmap::kToEnd, bitmap9},
    {bitmap::kRecord, bitmap10},
    {bitmap::kZoomCenter, bitmap11},
    {bitmap::kZoomOut, bitmap12},
    {bitmap::kZoomOutFull, bitmap13},
    {bitmap::kZoomSelection, bitmap14},
    {bitmap::kZoomLeft, bitmap15},
    {bitmap::kZoomRight, bitmap16},
    {bitmap::kToolBarView, bitmap15251},
    {bitmap::kToolBarNew, bitmap15252},
    {bitmap::kToolBarOpen, bitmap15253},
    {bitmap::kToolBarClose, bitmap15254},
    {bitmap::kToolBarCut, bitmap15260},
    {bitmap::kToolBarCopy, bitmap15261},
    {bitmap::kToolBarPaste, bitmap15262},
};

// Kept apart from the bitmaps, so an icon and a bitmap could use the same number without hiding
// each other.
constexpr IBitmapTemplate icons[] = {
    {icon::kProgram, icon15000},
};

// Taking the array by reference lets the compiler deduce N, so a row added to a table is searched
// with no count to update.
template <std::size_t N>
const IBitmapTemplate* find(const IBitmapTemplate (&table)[N], unsigned long id) {
  // The loop must bind by reference, since the address of the row itself is returned and a copy
  // would be gone by then. The first match wins: id 8 passes seven rows and stops at the eighth.
  for (const IBitmapTemplate& entry : table)
    if (entry.id == id) return &entry;
  // An id without a row, such as 17, ends here as null, so callers must test the result.
  return nullptr;
}

}  // namespace

const IBitmapTemplate* findBitmap(unsigned long id) { return find(bitmaps, id); }
const IBitmapTemplate* findIcon(unsigned long id) { return find(icons, id); }

}  // namespace resources
