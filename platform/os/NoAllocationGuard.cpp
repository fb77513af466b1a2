// The check behind NoAllocationGuard: a replaced global operator new, in
// checking builds only. The replacements are weak, so that a program that
// replaces operator new itself (to count allocations) keeps its own.

#include "platform/os/NoAllocationGuard.h"

#ifdef ORVELLA_CHECK_ALLOCATIONS

#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

thread_local int noAllocationDepth = 0;  // constant-initialised: safe to read inside operator new

void* allocate(std::size_t bytes) noexcept {
  if (noAllocationDepth != 0) {
    noAllocationDepth = 0;  // the report below must not report itself
    static const char message[] = "Orvella: allocation inside a NoAllocationGuard scope (real-time code)\n";
    [[maybe_unused]] const ssize_t written = ::write(2, message, sizeof message - 1);
    std::abort();
  }
  return std::malloc(bytes ? bytes : 1);
}

}  // namespace

namespace os {

NoAllocationGuard::NoAllocationGuard() noexcept { noAllocationDepth++; }
NoAllocationGuard::~NoAllocationGuard() { noAllocationDepth--; }

}  // namespace os

// Every form that pairs with the plain delete, so that memory always goes
// back the way it came. The compiler cannot see that these replace the
// library's pairs, hence its warning is off here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
[[gnu::weak]] void* operator new(std::size_t bytes) {
  if (void* p = allocate(bytes)) return p;
  throw std::bad_alloc();
}
[[gnu::weak]] void* operator new[](std::size_t bytes) { return operator new(bytes); }
[[gnu::weak]] void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
[[gnu::weak]] void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
[[gnu::weak]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::weak]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::weak]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::weak]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::weak]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::weak]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

#endif  // ORVELLA_CHECK_ALLOCATIONS
