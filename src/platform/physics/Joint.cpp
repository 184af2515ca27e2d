#include "platform/physics/Joint.h"

#include <cmath>

#include "platform/physics/BulletMath.h"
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

std::optional<Joint::WorldAnchors> Joint::worldAnchors() const {
    const JointNative& jn = *native_;
    if (!jn.constraint || !jn.a) return std::nullopt;
    const btRigidBody& a = *PhysicsAccess::of(*jn.a).body;
    WorldAnchors w;
    w.onBody = toVec((a.getCenterOfMassTransform() * jn.constraint->frameA).getOrigin());
    // With no connected body, frame B is already in world space.
    btTransform b =
        jn.b ? PhysicsAccess::of(*jn.b).body->getCenterOfMassTransform() * jn.constraint->frameB
             : jn.constraint->frameB;
    w.onConnected = toVec(b.getOrigin());
    return w;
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
