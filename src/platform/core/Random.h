#pragma once
#include <cstdint>

namespace bk {

// Seeded uniform random source (xoshiro128**); the same seed gives the same draws.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint32_t nextU32();
    // Integer from a to b; both bounds can come out. Bounds may be given in either order.
    int range(int a, int b);
    // Float from a to b; either bound can come out.
    float range(float a, float b);
    // Float in [0, 1].
    float value();

private:
    std::uint32_t s_[4];
};

} // namespace bk
