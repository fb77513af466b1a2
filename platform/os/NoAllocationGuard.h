#pragma once

// Debug builds check; sanitizer builds do not, as the sanitizers bring their
// own operator new.
#if !defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
#define ORVELLA_CHECK_ALLOCATIONS 1
#endif
#else
#define ORVELLA_CHECK_ALLOCATIONS 1
#endif
#endif

namespace os {

// A scope in which the calling thread must not allocate: real-time code (the
// mixer's buffer fill, the event routine's bookkeeping) holds one. Checking
// builds abort with a message when operator new runs inside it; other builds
// compile it to nothing. Scopes nest; each thread has its own depth.
class NoAllocationGuard {
 public:
#ifdef ORVELLA_CHECK_ALLOCATIONS
  static constexpr bool checks = true;
  NoAllocationGuard() noexcept;
  ~NoAllocationGuard();
#else
  static constexpr bool checks = false;
  // User-provided, so a guard held only for its scope is not an unused variable.
  NoAllocationGuard() noexcept {}
  ~NoAllocationGuard() {}
#endif
  NoAllocationGuard(const NoAllocationGuard&) = delete;
  NoAllocationGuard& operator=(const NoAllocationGuard&) = delete;
};

}  // namespace os
