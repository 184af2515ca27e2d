#include "platform/physics/Joint.h"

#include <cmath>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"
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

Joint::StretchGuard Joint::stretchGuarded() const {
    return native_->guard;
}

std::optional<Joint::WorldAnchors> Joint::worldAnchors() const {
    const JointNative& jn = *native_;
    if (!jn.constraint || !jn.a) return std::nullopt;
    // From the frames kept per object and each body's centre of mass now: a
    // body whose shape changed since the last step (a collider switched) has
    // moved its centre, and the solver's frames catch up only at the next step.
    const BodyNative& na = PhysicsAccess::of(*jn.a);
    WorldAnchors w;
    w.onBody =
        toVec((na.body->getCenterOfMassTransform() * na.principalInv * jn.frameA).getOrigin());
    // With no connected body, frame B is already in world space.
    btTransform b = jn.frameB;
    if (jn.b) {
        const BodyNative& nb = PhysicsAccess::of(*jn.b);
        b = nb.body->getCenterOfMassTransform() * nb.principalInv * jn.frameB;
    }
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
