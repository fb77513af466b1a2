/*
 * Switches the process environment between audio set-ups for tests: each one resets the audio
 * system, unsets the listed variables, then sets its own, which clearing later would wipe.
 */
#include "tests/support/VirtualCard.h"

#include "platform/audio/VirtualCard.h"

#include <cstdlib>

namespace testsupport {

void clearAudioVariables() {
  for (const char* name :
       {"ORVELLA_AUDIO", "ORVELLA_AUDIO_DEVICES", "ORVELLA_AUDIO_FAIL_OPEN", "ORVELLA_AUDIO_FAIL_NAME",
        "ORVELLA_AUDIO_BUSY", "ORVELLA_AUDIO_PACING", "ORVELLA_AUDIO_CAPTURE", "ORVELLA_AUDIO_INPUT",
        "ORVELLA_AUDIO_TONE", "ORVELLA_AUDIO_ALSA_DEVICE"})
    unsetenv(name);
}

void useVirtualCard(const std::vector<std::pair<std::string, std::string>>& options) {
  audio::resetAudioSystem();
  clearAudioVariables();
  setenv("ORVELLA_AUDIO", "virtual", 1);
  // Later entries overwrite earlier ones, so the last of two equal names wins.
  for (const auto& [name, value] : options) setenv(("ORVELLA_AUDIO_" + name).c_str(), value.c_str(), 1);
}

void useAlsaNullDevice() {
  audio::resetAudioSystem();
  clearAudioVariables();
  // ORVELLA_AUDIO itself stays unset here, unlike in useVirtualCard.
  setenv("ORVELLA_AUDIO_ALSA_DEVICE", "null", 1);
}

}  // namespace testsupport
