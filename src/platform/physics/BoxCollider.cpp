/*
 * Reports the box's edge lengths as set, before the object's scale.
 */
#include "platform/physics/BoxCollider.h"

namespace bk {

Collider::Geometry BoxCollider::geometry() const {
    Geometry g;
    g.kind = Geometry::Kind::Box;
    g.size = size;
    return g;
}

} // namespace bk
