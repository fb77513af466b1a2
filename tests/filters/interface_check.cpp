// Compiles the filter interface header alone, as C++.
#include "filters/FilterInterface.h"

int filterInterfaceCheckCxx() { return static_cast<int>(sizeof(AUDIOFORMAT)); }
