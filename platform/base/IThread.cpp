/*
 * Keeps at most one started thread per object, turns a failed start into an exception, and joins
 * before the object dies.
 */
#include "platform/base/IThread.h"

#include "platform/base/IException.h"

#include <string>

IThread::~IThread() { waitForThread(); }

void IThread::start(IThreadFn& fn, std::size_t stackBytes) {
  start([&fn] { fn.run(); }, stackBytes);
}

void IThread::start(std::function<void()> body, std::size_t stackBytes) {
  if (thread_.started()) throw IException("The thread is already running.");
  if (int rc = thread_.start(std::move(body), stackBytes); rc != 0)
    throw IException("The thread could not be started (error " + std::to_string(rc) + ").");
}

void IThread::waitForThread() {
  // The destructor comes through here too, so a never started thread must pass.
  if (thread_.started()) thread_.join();
}
