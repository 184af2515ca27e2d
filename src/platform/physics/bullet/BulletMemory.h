#pragma once
// Bullet's heap, pooled. Platform sources only.

namespace bk {

// Bullet allocates and frees as a step goes (a compound's list of manifolds
// on every collision test, pair algorithms as pairs begin and end). Served
// from free lists of a few block sizes, filled a slab at a time and keeping
// what was freed, a steady step takes nothing new from the heap. Blocks
// beyond the largest size go to the heap as before.
class BulletMemory {
public:
    // Routes Bullet's allocations here from now on (once per process; blocks
    // Bullet took before are given back to the heap they came from).
    static void install();
};

} // namespace bk
