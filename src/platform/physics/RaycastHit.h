#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Handle.h"

namespace bk {

class Collider;
class RigidBody;
class SceneObject;

// What a ray or sphere cast hit first.
struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    // Along the cast from its origin; for a sphere cast, how far the sphere's centre travelled.
    float distance = 0;
    Handle<Collider> collider;
    // Empty when the collider is static.
    Handle<RigidBody> body;
    Handle<SceneObject> object;
};

} // namespace bk
