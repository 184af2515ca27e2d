#pragma once
#include <cstddef>

#include "platform/core/SmallPool.h"

namespace bk {

// A standard allocator on SmallPool, for containers and shared flags that are
// made and dropped every step. Requests larger than the pool's blocks go to
// the heap as usual.
template <class T> class PoolAllocator {
public:
    using value_type = T;

    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(SmallPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SmallPool::release(p, n * sizeof(T)); }

    friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

} // namespace bk
