/*
 * Tracks which instances hold, await or want back each device number, and posts a message when
 * that changes. Acquire and release come from callers, while losses and returns are reported by
 * audio threads, set-ups and the virtual card; both sides meet in marks under the registry's lock.
 * That lock may be held while an instance's own is taken, as wake does, but not the reverse. Calls
 * that open or drop a stream or join a thread are therefore made without it.
 */
#include "platform/audio/MciSharing.h"

#include "platform/audio/VirtualCard.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace audio {
namespace {

std::atomic<MciPostFunction> postFunction{&WinPostMsg};

void postSharing(HWND hwnd, std::uint16_t id, std::uint16_t use) {
  if (hwnd != 0) postFunction.load()(hwnd, MM_MCIPASSDEVICE, id, use);
}

// Caller holds the registry's lock.
std::uint32_t waitForDevice(Instance& inst, std::uint32_t flags) {
  // Without the queue flag the request is refused at once. With it, success means only that the
  // instance waits; MCI_GAINING_USE tells when it has the device.
  if (!(flags & MCI_ACQUIRE_QUEUE)) return MCIERR_DEVICE_LOCKED;
  inst.waiting = true;
  return MCIERR_SUCCESS;
}

}  // namespace

Registry& registry() {
  static Registry r;
  return r;
}

// Caller holds the registry's lock.
Backend* backendLocked(Registry& r) {
  if (!r.backend) {
    const char* choice = std::getenv("ORVELLA_AUDIO");
    if (choice && std::strcmp(choice, "virtual") == 0)
      r.backend = makeVirtualBackend();
    else
      r.backend = makeAlsaBackend();
  }
  return r.backend.get();
}

// The back end must exist already, so backendLocked has to come first.
std::shared_ptr<DeviceState> deviceLocked(Registry& r, int number) {
  auto& slot = r.devices[number];
  if (!slot) {
    slot = std::make_shared<DeviceState>();
    slot->taken = r.backend->initiallyBusy(number);
  }
  return slot;
}

std::shared_ptr<Instance> findInstance(std::uintptr_t id) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  // Tested before narrowing, or 65,537 would find instance 1.
  if (id > 0xffff) return nullptr;
  auto it = r.instances.find(static_cast<std::uint16_t>(id));
  return it == r.instances.end() ? nullptr : it->second;
}

void markTakenLocked(Registry& r, int number) {
  auto it = r.devices.find(number);
  if (it == r.devices.end()) {
    deviceLocked(r, number)->taken = true;
    return;
  }
  // Only the change from free to taken is acted on, so repeated reports post nothing more.
  if (it->second->taken.exchange(true)) return;
  for (auto& [id, inst] : r.instances) {
    if (inst->number != number) continue;
    if (inst->held) {
      inst->held = false;
      inst->wantsBack = true;
      postSharing(inst->hwnd, id, MCI_LOSING_USE);
    }
    inst->wake();
  }
}

std::uint32_t acquire(Instance& inst, std::uint32_t flags, const MCI_GENERIC_PARMS* p) {
  Registry& r = registry();
  {
    std::lock_guard lk(r.m);
    if (p && p->hwndCallback) inst.hwnd = p->hwndCallback;
    if (inst.device->taken) return waitForDevice(inst, flags);
  }
  // A released device is opened again outside the registry's lock.
  const bool reopened = inst.reclaimStream();
  std::lock_guard lk(r.m);
  if (!reopened) {
    // Another program has it now, or it failed: a loss as while streaming,
    // and the device comes back to this instance when it works again.
    inst.held = inst.wantsBack = false;
    const std::uint32_t rc = waitForDevice(inst, flags);
    if (rc == MCIERR_SUCCESS) postSharing(inst.hwnd, inst.id, MCI_LOSING_USE);
    // held was cleared above, so this does not post a second loss to the same instance.
    markTakenLocked(r, inst.number);
    return rc;
  }
  // The device may have been taken while the lock was free.
  if (inst.device->taken) return waitForDevice(inst, flags);
  inst.held = true;
  inst.waiting = inst.wantsBack = false;
  postSharing(inst.hwnd, inst.id, MCI_GAINING_USE);
  return MCIERR_SUCCESS;
}

std::uint32_t release(Instance& inst, const MCI_GENERIC_PARMS* p) {
  Registry& r = registry();
  {
    std::lock_guard lk(r.m);
    if (p && p->hwndCallback) inst.hwnd = p->hwndCallback;
    inst.held = inst.waiting = inst.wantsBack = false;
  }
  inst.releaseStream();
  return MCIERR_SUCCESS;
}

void reportDeviceTaken(int number) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  markTakenLocked(r, number);
}

void reportDeviceReturned(int number) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  auto it = r.devices.find(number);
  if (it == r.devices.end() || !it->second->taken.exchange(false)) return;
  for (auto& [id, inst] : r.instances) {
    if (inst->number != number) continue;
    // Instances that queued and those that lost the device get it back together; there is no
    // single holder.
    if (inst->waiting || inst->wantsBack) {
      inst->held = true;
      inst->waiting = inst->wantsBack = false;
      postSharing(inst->hwnd, id, MCI_GAINING_USE);
    }
    inst->wake();
  }
}

void resetAudioSystem() {
  Registry& r = registry();
  std::vector<std::shared_ptr<Instance>> open;
  {
    std::lock_guard lk(r.m);
    for (auto& [id, inst] : r.instances) open.push_back(inst);
    r.instances.clear();
  }
  // Closed outside the lock: close joins the audio thread, which may itself be waiting for this
  // lock to report a device.
  for (auto& inst : open) inst->close();
  // Instances keep a plain pointer to the back end, so these references go before it does.
  open.clear();
  std::lock_guard lk(r.m);
  r.devices.clear();
  r.backend.reset();
  r.nextId = 1;
  r.opensLeft = -1;
}

void virtualcard::failOpensAfter(int opens) {
  Registry& r = registry();
  std::lock_guard lk(r.m);
  r.opensLeft = opens < 0 ? -1 : opens;
}

}  // namespace audio

void mciSetPostFunction(MciPostFunction post) { audio::postFunction = post ? post : &WinPostMsg; }
