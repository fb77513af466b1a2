// The check behind NoAllocationGuard, in debug builds only. Without a
// sanitizer it replaces the global operator new; the sanitizers bring their
// own operator new, so under them the check rides on their allocation hook
// instead, which also sees malloc. The replacements are weak: a program that
// replaces operator new itself (to count allocations) keeps its own.

#include "platform/os/NoAllocationGuard.h"

#ifndef NDEBUG

#include <unistd.h>

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVELLA_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORVELLA_SANITIZER_HOOK 1
#endif
#endif

namespace {

thread_local int noAllocationDepth = 0;  // constant-initialised: safe to read inside operator new

void checkAllocation() noexcept {
  if (noAllocationDepth == 0) return;
  noAllocationDepth = 0;  // the report below must not report itself
  static const char message[] = "Orvella: allocation inside a NoAllocationGuard scope (real-time code)\n";
  [[maybe_unused]] const ssize_t written = ::write(2, message, sizeof message - 1);
  std::abort();
}

}  // namespace

namespace os {

NoAllocationGuard::NoAllocationGuard() noexcept { noAllocationDepth++; }
NoAllocationGuard::~NoAllocationGuard() { noAllocationDepth--; }

}  // namespace os

#ifdef ORVELLA_SANITIZER_HOOK

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {
void onMalloc(const volatile void*, std::size_t) { checkAllocation(); }
void onFree(const volatile void*) {}  // the hooks go in pairs; freeing is allowed
[[maybe_unused]] const int hookInstalled = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree);
}  // namespace

#else

namespace {
void* allocate(std::size_t bytes) noexcept {
  checkAllocation();
  return std::malloc(bytes ? bytes : 1);
}
}  // namespace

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

#endif  // ORVELLA_SANITIZER_HOOK
#endif  // NDEBUG
