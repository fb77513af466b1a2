#pragma once

#include <string>
#include <utility>
#include <vector>

// Environment set-ups of the audio system for tests: every ORVELLA_AUDIO*
// variable cleared, then the virtual card or ALSA's "null" device chosen.
namespace testsupport {

// Every variable the audio system reads.
void clearAudioVariables();

// The virtual card with these ORVELLA_AUDIO_* options (name without the
// prefix, e.g. {"DEVICES", "3"}); every other option is cleared and the audio
// system starts afresh.
void useVirtualCard(const std::vector<std::pair<std::string, std::string>>& options = {});

// The ALSA back end with ALSA's "null" device as the first device.
void useAlsaNullDevice();

}  // namespace testsupport
