#pragma once

// The sharing registry: the back end, every open instance by id and the
// availability of each device number, under one lock. Sharing messages go
// out from here. Internal to the audio layer.

#include "platform/audio/Backend.h"
#include "platform/audio/MciInstance.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace audio {

struct Registry {
  std::mutex m;
  std::unique_ptr<Backend> backend;
  std::map<int, std::shared_ptr<DeviceState>> devices;
  std::map<std::uint16_t, std::shared_ptr<Instance>> instances;
  std::uint16_t nextId = 1;
  // Opens that may still succeed before every open fails; -1 for no limit.
  int opensLeft = -1;
};

Registry& registry();

// Caller holds the registry's lock: the back end, made on first use as
// ORVELLA_AUDIO says.
Backend* backendLocked(Registry& r);
// Caller holds the registry's lock: the shared state of a device number.
std::shared_ptr<DeviceState> deviceLocked(Registry& r, int number);
// The open instance of an id, or none.
std::shared_ptr<Instance> findInstance(std::uintptr_t id);
// Caller holds the registry's lock. Holders hear of the loss; the audio
// threads then wait for the device (and try it again where the back end can).
void markTakenLocked(Registry& r, int number);

// MCI_ACQUIREDEVICE and MCI_RELEASEDEVICE of one instance.
std::uint32_t acquire(Instance& inst, std::uint32_t flags, const MCI_GENERIC_PARMS* p);
std::uint32_t release(Instance& inst, const MCI_GENERIC_PARMS* p);

}  // namespace audio
