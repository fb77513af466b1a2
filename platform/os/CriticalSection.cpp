/*
 * Locks and unlocks one recursive mutex, built on first use; each enter needs its own exit.
 */
#include "platform/os/CriticalSection.h"

#include <mutex>

namespace os {
namespace {
std::recursive_mutex& processLock() {
  static std::recursive_mutex lock;
  return lock;
}
}  // namespace

void enterCritSec() { processLock().lock(); }
void exitCritSec() { processLock().unlock(); }

}  // namespace os
