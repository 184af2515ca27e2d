#pragma once
#include <cstddef>

namespace bk {

// Recycles small blocks (up to kLargest bytes) so that objects made and
// dropped every step — effects, sounds, stains, their life flags and scratch
// lists — cost no trip to the heap once a fight has warmed up. Each thread
// keeps its own free lists; blocks are kept for reuse and never handed back.
// Under the address sanitizer every block comes from the heap, so that its
// checks see each one.
class SmallPool {
public:
    static constexpr std::size_t kLargest = 4096;

    // Never null: throws std::bad_alloc like operator new.
    static void* allocate(std::size_t bytes);
    // bytes must be the size given to allocate().
    static void release(void* block, std::size_t bytes) noexcept;
};

} // namespace bk
