#pragma once

class AudioPort;
class AudioView;
class ControlCanvas;
class FilterManager;
class InfoBar;
class MultitrackPort;

// Process-wide pointers to the windows the view modes act on. The
// workspace's constructor sets them once and nothing clears them; none until
// then (a mode then leaves that window alone). Window thread.
extern MultitrackPort* sharedMultitrackPort;
extern AudioView* sharedAudioView;  // the main waveform view, inside the waveform panel
extern AudioPort* sharedAudioPort;
extern InfoBar* sharedInfoBar;
extern ControlCanvas* sharedControlCanvas;

// The filter manager, set once by the main frame's constructor; the track
// panels run its open dialog and the multitrack view opens the file it
// accepted. None until then: Open does nothing.
extern FilterManager* sharedFilterManager;
