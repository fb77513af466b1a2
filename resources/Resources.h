#pragma once

#include "platform/ui/IResource.h"

// The program's menus, accelerator tables, bitmaps and icons by resource id
// (the string table is StringTable.h). Constant tables; any thread. None
// when the program has no such resource.
namespace resources {

const IMenuTemplate* findMenu(unsigned long id);
const IAccelTableTemplate* findAccelTable(unsigned long id);
const IBitmapTemplate* findBitmap(unsigned long id);
const IBitmapTemplate* findIcon(unsigned long id);

// Registers these tables with the window layer (IResource.h), so that its
// menus, accelerator tables, bitmaps and icons are the program's; the program
// calls it at start (link resources_ui).
void registerWithLayer();

}  // namespace resources
