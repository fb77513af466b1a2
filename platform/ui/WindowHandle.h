#pragma once

#include <cstdint>

// A window's handle, as the window system hands it to other layers: the audio
// system posts its device-sharing message to a handle it was given. 0 is none.
using HWND = std::uintptr_t;

// Posts a message to the window's queue. Safe from any thread and never
// blocks; the message arrives later on the thread that owns the window,
// through the window's handlers. False for an unknown or destroyed window.
bool WinPostMsg(HWND hwnd, unsigned long msg, std::uintptr_t mp1, std::uintptr_t mp2);
