/*
 * Defines the shared pointers, which are null before any constructor in the program runs.
 */
#include "ui/workspace/SharedViews.h"

MultitrackPort* sharedMultitrackPort = nullptr;
AudioView* sharedAudioView = nullptr;
AudioPort* sharedAudioPort = nullptr;
InfoBar* sharedInfoBar = nullptr;
ControlCanvas* sharedControlCanvas = nullptr;
FilterManager* sharedFilterManager = nullptr;
