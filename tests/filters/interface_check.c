/* Compiles the filter interface header alone, as C. */
#include "filters/FilterInterface.h"

int filterInterfaceCheckC(void) { return (int)sizeof(AUDIOINFO); }
