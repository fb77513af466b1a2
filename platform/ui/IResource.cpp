/*
 * Holds the program's registered lookup functions in process-wide atomics and answers the window
 * layer's searches by resource id through them. Before registration, searches give null.
 */
#include "platform/ui/IResource.h"

#include "platform/ui/WindowLayer.h"

#include <atomic>

namespace {

// Atomic, so that a worker loading a bitmap never races a registration.
std::atomic<decltype(IResourceTables::findMenu)> menuLookup{nullptr};
std::atomic<decltype(IResourceTables::findAccelTable)> accelTableLookup{nullptr};
std::atomic<decltype(IResourceTables::findBitmap)> bitmapLookup{nullptr};
std::atomic<decltype(IResourceTables::findIcon)> iconLookup{nullptr};

template <typename Lookup>
auto find(const std::atomic<Lookup>& lookup, unsigned long id) {
  // Loaded once, so the null test and the call use the same pointer even if a registration comes
  // in between.
  const Lookup function = lookup.load();
  return function ? function(id) : nullptr;
}

}  // namespace

// Replaces all four lookups; one left null in the tables clears its predecessor.
void registerResourceTables(const IResourceTables& tables) {
  menuLookup = tables.findMenu;
  accelTableLookup = tables.findAccelTable;
  bitmapLookup = tables.findBitmap;
  iconLookup = tables.findIcon;
}

namespace ui {

const IMenuTemplate* findMenu(unsigned long id) { return find(menuLookup, id); }
const IAccelTableTemplate* findAccelTable(unsigned long id) { return find(accelTableLookup, id); }
const IBitmapTemplate* findBitmap(unsigned long id) { return find(bitmapLookup, id); }
const IBitmapTemplate* findIcon(unsigned long id) { return find(iconLookup, id); }

}  // namespace ui
