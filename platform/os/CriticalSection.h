#pragma once

namespace os {

// The process-wide critical section: one recursive lock. It cannot suspend
// the other threads of the process on Linux, so every thread that touches
// what it guards must take it.
void enterCritSec();
void exitCritSec();

class CritSecGuard {
 public:
  CritSecGuard() { enterCritSec(); }
  ~CritSecGuard() { exitCritSec(); }
  CritSecGuard(const CritSecGuard&) = delete;
  CritSecGuard& operator=(const CritSecGuard&) = delete;
};

}  // namespace os
