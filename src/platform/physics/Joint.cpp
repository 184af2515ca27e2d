#include "platform/physics/Joint.h"

#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/SceneObject.h"

namespace bk {

Joint::Joint() : native_(std::make_unique<JointNative>()) {}

Joint::~Joint() {
    if (native_->world) PhysicsAccess::of(*native_->world).removeJoint(*this);
}

void Joint::onCreate() {
    // A joint needs a body to move; give the object one as the editor would.
    if (!object().getComponent<RigidBody>()) object().addComponent<RigidBody>();
}

void Joint::onEnable() {
    PhysicsAccess::of(PhysicsWorld::of(engine())).addJoint(*this);
}

void Joint::onDisable() {
    if (native_->world) PhysicsAccess::of(*native_->world).removeJoint(*this);
}

Vec3 Joint::currentForce() const {
    return native_->force;
}

Vec3 Joint::currentTorque() const {
    return native_->torque;
}

bool Joint::broken() const {
    return native_->broken;
}

float Joint::anchorGap() const {
    const JointConstraint* c = native_->constraint.get();
    if (!c) return 0;
    const btVector3 a = (c->getRigidBodyA().getCenterOfMassTransform() * c->frameA).getOrigin();
    const btVector3 b = (c->getRigidBodyB().getCenterOfMassTransform() * c->frameB).getOrigin();
    return (a - b).length();
}

RigidBody* Joint::body() const {
    return object().getComponent<RigidBody>();
}

Quat Joint::frameRotation() const {
    Vec3 x = normalizedOrZero(axis);
    if (isZero(x)) x = kRight;
    Vec3 secondary = frameSecondaryAxis();
    Vec3 y = normalizedOrZero(secondary - glm::dot(secondary, x) * x);
    if (isZero(y)) {
        Vec3 helper = std::abs(x.y) < 0.9f ? kUp : kRight;
        y = glm::normalize(helper - glm::dot(helper, x) * x);
    }
    Vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

} // namespace bk
