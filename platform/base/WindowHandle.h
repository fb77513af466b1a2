#pragma once

#include <cstdint>

// Window handles and posted messages, the part of the window system that any
// thread may use. Qt-free, so the engine can post without the window layer.

// A window's handle: 0 is none. Handles are never reused, so a handle kept
// after its window was destroyed stays unknown for good.
using HWND = std::uintptr_t;

// Message numbers the system posts or handles.
inline constexpr unsigned long WM_COMMAND = 0x0020;        // mp1 low 16 bits: the command id
inline constexpr unsigned long WM_SYSCOMMAND = 0x0021;     // mp1 low 16 bits: the system command
inline constexpr unsigned long WM_CLOSE = 0x0029;          // a close request
inline constexpr unsigned long MM_MCIPASSDEVICE = 0x0501;  // mp2 low 16 bits: 2 gained, else lost

// Queues a message for `hwnd`. Safe from any thread and never waits for the
// receiver: the message arrives later on the thread that made the window,
// through its handlers, after the messages posted to that thread before it.
// False when no window has that handle (never made, or destroyed).
bool WinPostMsg(HWND hwnd, unsigned long msg, std::uintptr_t mp1, std::uintptr_t mp2);

// Posts WM_COMMAND with the command id as the first parameter.
inline bool WinPostCommand(HWND hwnd, unsigned long commandId, std::uintptr_t mp2 = 0) {
  return WinPostMsg(hwnd, WM_COMMAND, commandId, mp2);
}
