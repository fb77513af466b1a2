/*
 * Defines the single profile pointer, null until something assigns it.
 */
#include "engine/SharedProfile.h"

IProfile* sharedProfile = nullptr;
