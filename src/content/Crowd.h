#pragma once
#include <vector>

namespace bk {

class Engine;
class BK_Dependencies;

// Many fighters at once: n fighters of the shipped looks on one large floor,
// in pairs that fight each other (both steered by the opponent behaviour),
// the pairs far enough apart that each keeps to its own fight. An odd one
// out stands alone. For the crowd scenario and the benchmarks.
class Crowd {
public:
    // Distance between the two of a pair, and between neighbouring pairs, m.
    static constexpr float kPairGap = 3;
    static constexpr float kPairSpacing = 8;

    static std::vector<BK_Dependencies*> build(Engine& engine, int fighters);
    // Width of the square floor build() lays for that many fighters, m.
    static float floorWidth(int fighters);
};

} // namespace bk
