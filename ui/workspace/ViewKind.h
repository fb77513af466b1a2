#pragma once

#include <cstdint>

// The view the workspace shows, by its command: the sequence view has no
// window of its own and shows the waveform view.
enum class ViewKind : std::uint8_t { waveform = 0, multitrack = 1, sequence = 2 };
