#pragma once

namespace os {

// A scope in which the calling thread must not allocate: real-time code (the
// mixer's buffer fill, the audio system's event routine) holds one. Debug
// builds abort with a message on an allocation inside it; release builds
// compile it to nothing. Scopes nest; each thread has its own depth.
class NoAllocationGuard {
 public:
#ifndef NDEBUG
  NoAllocationGuard() noexcept;
  ~NoAllocationGuard();
#else
  NoAllocationGuard() noexcept = default;
#endif
  NoAllocationGuard(const NoAllocationGuard&) = delete;
  NoAllocationGuard& operator=(const NoAllocationGuard&) = delete;
};

}  // namespace os
