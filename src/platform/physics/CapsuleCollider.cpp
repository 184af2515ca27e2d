/*
 * Reports the capsule's radius, height and axis exactly as set, neither checked nor scaled.
 */
#include "platform/physics/CapsuleCollider.h"

namespace bk {

Collider::Geometry CapsuleCollider::geometry() const {
    Geometry g;
    g.kind = Geometry::Kind::Capsule;
    g.radius = radius;
    g.height = height;
    g.direction = direction;
    return g;
}

} // namespace bk
