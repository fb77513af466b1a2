/*
 * Hands the window layer the four functions that find resources.
 */
#include "resources/Resources.h"

namespace resources {

// The order matters: findBitmap and findIcon have the same type, so swapping them would still
// compile.
void registerWithLayer() { registerResourceTables({&findMenu, &findAccelTable, &findBitmap, &findIcon}); }

}  // namespace resources
