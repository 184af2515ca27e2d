/*
 * Replaces the global operator new and delete with malloc and free, counting requests in an atomic
 * so that threads can allocate at the same time.
 */
#include "support/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gHeapCalls{0};
}

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t n) {
    gHeapCalls.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for a failure here, so zero bytes become one.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace bk::test {

long heapCalls() {
    return gHeapCalls.load(std::memory_order_relaxed);
}

} // namespace bk::test
