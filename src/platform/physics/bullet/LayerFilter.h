#pragma once
// Which Bullet objects may meet at all. Platform sources only.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <array>
#include <cstdint>

namespace bk {

// Decides which Bullet objects may touch: the layer matrix, and the rules
// that a pair needs something that moves and that a body never meets itself.
struct LayerFilter : btOverlapFilterCallback {
    const std::array<std::uint32_t, 32>* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

} // namespace bk
