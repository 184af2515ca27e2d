#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Handle.h"

namespace bk {

class Collider;

// One point of a contact, seen from the component that receives it.
struct ContactPoint {
    Vec3 point{0};
    // Points from the other collider toward this one: the way this side is pushed.
    Vec3 normal{0};
    // Negative while the shapes overlap.
    float separation = 0;
    Handle<Collider> thisCollider;
    Handle<Collider> otherCollider;
};

} // namespace bk
