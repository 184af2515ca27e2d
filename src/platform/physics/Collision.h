#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ContactPoint.h"
#include "platform/scene/Handle.h"

namespace bk {

class Collider;
class RigidBody;
class SceneObject;

// A contact report as one side sees it: everything names the other side.
class Collision {
public:
    Handle<Collider> collider;
    // Empty when the other collider is static.
    Handle<RigidBody> body;
    // The object of the other collider.
    Handle<SceneObject> object;
    std::vector<ContactPoint> contacts;
    // The other body's linear velocity minus this one's, taken at the start of
    // the step that is reported (the step in which the contact began, for a
    // begin report), before the solver has stopped the bodies.
    Vec3 relativeVelocity{0};
    // Total impulse the solver applied to this side over the step.
    Vec3 impulse{0};

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& contact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

} // namespace bk
