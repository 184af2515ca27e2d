/*
 * Describes the sphere by its kind and current radius alone.
 */
#include "platform/physics/SphereCollider.h"

namespace bk {

Collider::Geometry SphereCollider::geometry() const {
    Geometry g;
    g.kind = Geometry::Kind::Sphere;
    g.radius = radius;
    return g;
}

} // namespace bk
