// The command front end: mciSendCommand and the mixer entry points, which
// check their records and hand each message to the device instance
// (MciInstance.cpp) or the sharing registry (MciSharing.cpp).

#include "platform/audio/Mci.h"

#include "platform/audio/MciInstance.h"
#include "platform/audio/MciSharing.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace audio {

std::uint32_t mixWrite(std::uintptr_t handle, MCI_MIX_BUFFER* bufs, std::uint32_t count) {
  // The mixer handle is looked up just as mciSendCommand looks up a device id. The shared pointer
  // keeps the instance alive until queue returns, even if another thread closes the device
  // meanwhile.
  auto inst = findInstance(handle);
  return inst ? inst->queue(bufs, count, false) : MCIERR_INVALID_DEVICE_ID;
}

std::uint32_t mixRead(std::uintptr_t handle, MCI_MIX_BUFFER* bufs, std::uint32_t count) {
  auto inst = findInstance(handle);
  return inst ? inst->queue(bufs, count, true) : MCIERR_INVALID_DEVICE_ID;
}

namespace {

std::uint32_t copyReply(const MCI_SYSINFO_PARMS* p, const std::string& text) {
  // Equal sizes fail too, because the terminator needs a byte: "12" needs ulRetSize 3 or more. On
  // failure nothing is written.
  if (!p->pszReturn || p->ulRetSize <= text.size()) return MCIERR_INVALID_BUFFER;
  std::memcpy(p->pszReturn, text.c_str(), text.size() + 1);
  return MCIERR_SUCCESS;
}

std::uint32_t sysInfo(std::uint32_t flags, MCI_SYSINFO_PARMS* p) {
  if (!p) return MCIERR_MISSING_PARAMETER;
  Backend* backend;
  {
    // The lock covers only the fetch of the back end; its methods run unlocked, so the back end
    // has to outlive this call.
    Registry& r = registry();
    std::lock_guard lk(r.m);
    backend = backendLocked(r);
  }
  // Exactly one of the three actions may be set. Quantity and install name together give 0x900,
  // which matches no branch and ends in MCIERR_INVALID_FLAG.
  const std::uint32_t action = flags & (MCI_SYSINFO_QUANTITY | MCI_SYSINFO_INSTALLNAME | MCI_SYSINFO_ITEM);
  const bool waveform = p->usDeviceType == MCI_DEVTYPE_WAVEFORM_AUDIO;
  if (action == MCI_SYSINFO_QUANTITY) return copyReply(p, std::to_string(waveform ? backend->deviceCount() : 0));
  if (action == MCI_SYSINFO_INSTALLNAME) {
    std::string name;
    // Ordinals count from 0, back end numbers from 1: with two devices, ordinal 1 asks for device
    // 2 and ordinal 2 is refused. The unsigned comparison comes first, so a huge ordinal never
    // reaches the cast to int.
    if (!waveform || p->ulNumber >= static_cast<std::uint32_t>(backend->deviceCount()) ||
        !backend->installName(static_cast<int>(p->ulNumber) + 1, name))
      return MCIERR_DEVICE_NOT_FOUND;
    return copyReply(p, name);
  }
  if (action == MCI_SYSINFO_ITEM) {
    if (p->ulItem != MCI_SYSINFO_QUERY_DRIVER) return MCIERR_OUT_OF_RANGE;
    auto* log = static_cast<MCI_SYSINFO_LOGDEVICE*>(p->pSysInfoParm);
    if (!log) return MCIERR_MISSING_PARAMETER;
    // A name may fill the whole array without a terminator, so its length is bounded by the array
    // size.
    const std::string name(log->szInstallName, strnlen(log->szInstallName, sizeof log->szInstallName));
    std::string info;
    if (!backend->productInfo(name, info)) return MCIERR_DEVICE_NOT_FOUND;
    log->usDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO;
    std::snprintf(log->szProductInfo, sizeof log->szProductInfo, "%s", info.c_str());
    return MCIERR_SUCCESS;
  }
  return MCIERR_INVALID_FLAG;
}

// Works in two locked steps with the probe between them, since probing may open the device itself
// and should not hold up other users of the registry. A busy device still opens; only a failed
// probe refuses it.
std::uint32_t openDevice(std::uint32_t flags, MCI_AMP_OPEN_PARMS* p) {
  if (!p) return MCIERR_MISSING_PARAMETER;
  if (!(flags & MCI_OPEN_TYPE_ID)) return MCIERR_INVALID_FLAG;
  if (p->usDeviceType != MCI_DEVTYPE_AUDIO_AMPMIX) return MCIERR_INVALID_DEVICE_TYPE;
  Registry& r = registry();
  Backend* backend;
  {
    std::lock_guard lk(r.m);
    if (r.opensLeft == 0) return MCIERR_DEVICE_OPEN_FAILED;
    backend = backendLocked(r);
  }
  const int count = backend->deviceCount();
  // Number 0 is the default device, the first of the list.
  const int number = p->usDeviceID == 0 ? 1 : p->usDeviceID;
  if (number > count) return MCIERR_DEVICE_NOT_FOUND;
  const Probe probe = backend->probe(number);
  if (probe == Probe::Failed) return MCIERR_DEVICE_OPEN_FAILED;

  std::shared_ptr<Instance> inst;
  {
    std::lock_guard lk(r.m);
    // Id 0 is skipped because mciSendCommand reserves it for messages without an instance. The
    // limit of 65534 leaves a nonzero 16-bit id free, so the search below can find one.
    if (r.instances.size() >= 0xfffe) return MCIERR_OUT_OF_MEMORY;
    auto device = deviceLocked(r, number);
    // Busy counts as taken by another program only while this process has no stream open on the
    // device; otherwise its own stream may be the cause.
    if (probe == Probe::Busy && device->openStreams == 0) device->taken = true;
    while (r.nextId == 0 || r.instances.count(r.nextId)) r.nextId++;
    const std::uint16_t id = r.nextId++;
    inst = std::make_shared<Instance>(id, number, p->hwndCallback, device, backend);
    r.instances[id] = inst;
    p->usDeviceID = id;
    if (r.opensLeft > 0) r.opensLeft--;
  }
  inst->startThread(inst);
  return MCIERR_SUCCESS;
}

std::uint32_t closeDevice(const std::shared_ptr<Instance>& inst) {
  {
    Registry& r = registry();
    std::lock_guard lk(r.m);
    // The erase decides between two threads closing the same id: the second one removes nothing
    // and gets the error, so close runs once.
    if (!r.instances.erase(inst->id)) return MCIERR_INVALID_DEVICE_ID;
  }
  // Runs after the lock is released: closing waits for an event routine on another thread, and
  // that routine may itself send MCI_OPEN or MCI_SYSINFO, which take the same lock.
  inst->close();
  return MCIERR_SUCCESS;
}

}  // namespace
}  // namespace audio

std::uint32_t mciSendCommand(std::uint16_t usDeviceID, std::uint16_t usMessage, std::uint32_t ulParam1,
                             void* pParam2, std::uint16_t) {
  using namespace audio;
  if (usDeviceID == 0) {
    if (usMessage == MCI_SYSINFO) return sysInfo(ulParam1, static_cast<MCI_SYSINFO_PARMS*>(pParam2));
    if (usMessage == MCI_OPEN) return openDevice(ulParam1, static_cast<MCI_AMP_OPEN_PARMS*>(pParam2));
    return MCIERR_INVALID_DEVICE_ID;
  }
  // An unknown id is refused before the message is looked at, so even an unrecognized message then
  // gives MCIERR_INVALID_DEVICE_ID.
  auto inst = findInstance(usDeviceID);
  if (!inst) return MCIERR_INVALID_DEVICE_ID;
  switch (usMessage) {
    case MCI_CLOSE:
      return closeDevice(inst);
    case MCI_STOP:
      inst->stop();
      return MCIERR_SUCCESS;
    case MCI_PAUSE:
      inst->pause(true);
      return MCIERR_SUCCESS;
    case MCI_RESUME:
      inst->pause(false);
      return MCIERR_SUCCESS;
    case MCI_ACQUIREDEVICE:
      return acquire(*inst, ulParam1, static_cast<const MCI_GENERIC_PARMS*>(pParam2));
    case MCI_RELEASEDEVICE:
      return release(*inst, static_cast<const MCI_GENERIC_PARMS*>(pParam2));
    case MCI_MIXSETUP:
      return inst->mixSetup(ulParam1, static_cast<MCI_MIXSETUP_PARMS*>(pParam2));
    case MCI_BUFFER:
      return inst->buffers(ulParam1, static_cast<MCI_BUFFER_PARMS*>(pParam2));
    case MCI_SET:
      return inst->set(ulParam1, static_cast<const MCI_SET_PARMS*>(pParam2));
    case MCI_CONNECTOR:
      return inst->connector(ulParam1, static_cast<const MCI_CONNECTOR_PARMS*>(pParam2));
    // These two are known messages sent to the wrong id, hence a different error from the default
    // case.
    case MCI_OPEN:
    case MCI_SYSINFO:
      return MCIERR_INVALID_DEVICE_ID;
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}
