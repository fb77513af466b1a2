#pragma once

// One waveform-audio device of the engine's list, in device order. The engine
// owns the list; the device settings page reads it on the window thread.
struct DeviceListEntry {
  DeviceListEntry* prev = nullptr;  // none for the first
  char installName[1024] = {};      // empty when the device did not give its name
  char productInfo[1024] = {};
  DeviceListEntry* next = nullptr;  // none for the last
};
