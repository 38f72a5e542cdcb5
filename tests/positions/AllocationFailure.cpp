// The replaced global operator new and delete of the positions tests (AllocationFailure.h). Every
// form is replaced, so that each allocation and its release come from the same pair.
#include "AllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_countdown{0};  // 0: disarmed
std::atomic<long> g_count{0};
std::atomic<bool> g_failed{false};

void* Allocate(std::size_t n) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    if (g_countdown.load(std::memory_order_relaxed) > 0 && g_countdown.fetch_sub(1) == 1) {
        g_failed = true;
        return nullptr;
    }
    return std::malloc(n ? n : 1);
}
}  // namespace

void FailNthAllocation(long n) {
    g_failed = false;
    g_count = 0;
    g_countdown = n;
}

long AllocationsSinceArmed() { return g_count.load(); }
bool AllocationFailed() { return g_failed.load(); }

void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
