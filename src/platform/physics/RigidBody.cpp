/*
 * Passes a component's calls on to the Bullet body held in native_. Mass, velocity and force calls
 * act on that body whether or not it is in a world, while pose calls use the object's transform as
 * long as native_->world is null. Enabling adds the body to the engine's PhysicsWorld and
 * disabling removes it; changes that the world must know of go through PhysicsAccess. A kinematic
 * body ignores forces and velocity writes and is steered by a pending move target instead.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {
// Bodies lighter than this would make the solver's numbers meaningless.
constexpr float kMinMass = 1e-7f;

// Shape-derived figures need the colliders added since the last step.
void settle(const BodyNative& n) {
    // Outside a world there is nothing to sync, and the callers read the native figures as they
    // stand.
    if (n.world) PhysicsAccess::of(*n.world).syncIfChanged();
}
} // namespace

RigidBody::RigidBody() : native_(std::make_unique<BodyNative>()) {
    // An owner's body pointer leads from the simulation back to the component;
    // DynamicsWorld::integrateTransforms reads maxAngularVelocity through one.
    native_->owner.body = this;
}

RigidBody::~RigidBody() {
    // Runs before native_ is destroyed, so the world lets go of the body while the Bullet object
    // still exists.
    if (native_->world) PhysicsAccess::of(*native_->world).removeBody(*this);
}

void RigidBody::onCreate() {
    // Called only for its effect: the engine's world is made on first use, so it exists before any
    // body is enabled.
    PhysicsWorld::of(engine());
}

void RigidBody::onEnable() {
    PhysicsAccess::of(PhysicsWorld::of(engine())).addBody(*this);
}

void RigidBody::onDisable() {
    if (native_->world) PhysicsAccess::of(*native_->world).removeBody(*this);
}

float RigidBody::mass() const {
    return native_->mass;
}

void RigidBody::setMass(float kg) {
    // Zero and negative masses are raised too: setMass(0) stores 1e-7 kg, since Bullet takes a
    // mass of 0 to mean a static body.
    native_->mass = std::max(kg, kMinMass);
    native_->applyMass();
}

Vec3 RigidBody::velocity() const {
    return toVec(native_->body->getLinearVelocity());
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!native_->kinematic) native_->body->setLinearVelocity(toBt(v));
}

Vec3 RigidBody::angularVelocity() const {
    return toVec(native_->body->getAngularVelocity());
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!native_->kinematic) native_->body->setAngularVelocity(toBt(w));
}

Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const {
    const btRigidBody& rb = *native_->body;
    // Bullet wants the offset from the centre of mass in world axes and returns v + w × r. With a
    // spin of 2 rad/s about y and a point 3 m along x, the spin adds (0, 0, -6) m/s.
    return toVec(rb.getVelocityInLocalPoint(toBt(worldPoint) - rb.getCenterOfMassPosition()));
}

bool RigidBody::isKinematic() const {
    return native_->kinematic;
}

void RigidBody::setKinematic(bool on) {
    if (native_->world)
        PhysicsAccess::of(*native_->world).setKinematic(*this, on);
    else if (native_->kinematic != on) {
        native_->kinematic = on;
        native_->applyMass();
    }
}

bool RigidBody::useGravity() const {
    return native_->gravity;
}

void RigidBody::setUseGravity(bool on) {
    native_->gravity = on;
    if (native_->world) PhysicsAccess::of(*native_->world).applyGravity(*native_);
}

Vec3 RigidBody::position() const {
    // In a world the pose comes from the simulation, converted from the centre of mass, by which
    // Bullet places a body, to the object's origin.
    if (!native_->world) return transform().position();
    return toVec(native_->objectPose().getOrigin());
}

Quat RigidBody::rotation() const {
    if (!native_->world) return transform().rotation();
    return toQuat(native_->objectPose().getRotation());
}

void RigidBody::setPosition(const Vec3& p) {
    // The present rotation is passed along because a teleport sets the whole pose.
    if (native_->world)
        PhysicsAccess::of(*native_->world).teleport(*this, p, rotation());
    else
        transform().setPosition(p);
}

void RigidBody::setRotation(const Quat& q) {
    if (native_->world)
        PhysicsAccess::of(*native_->world).teleport(*this, position(), q);
    else
        transform().setRotation(q);
}

void RigidBody::movePosition(const Vec3& p) {
    if (!native_->kinematic) {
        setPosition(p);
        return;
    }
    // The first move fills in the half of the pose it was not given. While a move is pending that
    // half is left alone, so movePosition and moveRotation can be called in either order without
    // undoing each other.
    if (!native_->movePending) native_->moveTargetRotation = rotation();
    native_->moveTarget = p;
    native_->movePending = true;
}

void RigidBody::moveRotation(const Quat& q) {
    if (!native_->kinematic) {
        setRotation(q);
        return;
    }
    if (!native_->movePending) native_->moveTarget = position();
    native_->moveTargetRotation = normalized(q);
    native_->movePending = true;
}

Vec3 RigidBody::worldCenterOfMass() const {
    settle(*native_);
    // The local centre is turned but not scaled. An object at (1, 0, 0) turned 90° about y, with
    // its centre at (0, 0, 2), gives (3, 0, 0).
    if (!native_->world)
        return transform().position() +
               transform().rotation() * toVec(native_->principal.getOrigin());
    return toVec(native_->body->getCenterOfMassPosition());
}

Vec3 RigidBody::centerOfMass() const {
    settle(*native_);
    return toVec(native_->principal.getOrigin());
}

Vec3 RigidBody::inertiaTensor() const {
    settle(*native_);
    // A kinematic body's moments are worked out from the inertia per kilogram, as Bullet treats
    // such a body as immovable.
    if (native_->kinematic) return toVec(native_->unitInertia * native_->mass);
    btVector3 inv = native_->body->getInvInertiaDiagLocal();
    // Bullet keeps inverses: 0.5 comes back as 2 kg·m², and an axis with no inverse inertia gives
    // 0 instead of a division by zero.
    return Vec3(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                inv.z() > 0 ? 1 / inv.z() : 0);
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    btRigidBody& rb = *native_->body;
    if (native_->kinematic) return;
    btVector3 f = toBt(force);
    // For a body of 2 kg, a value of 10 and a step of 0.02 s, the speed gained is 0.1 m/s as
    // Force, 0.2 as Acceleration, 5 as Impulse and 10 as VelocityChange.
    switch (mode) {
    case ForceMode::Force:
        rb.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        rb.applyCentralForce(f * native_->mass);
        break;
    case ForceMode::Impulse:
        rb.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        rb.setLinearVelocity(rb.getLinearVelocity() + f);
        break;
    }
}

void RigidBody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    addForce(rotation() * localForce, mode);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody& rb = *native_->body;
    if (native_->kinematic) return;
    btVector3 t = toBt(torque);
    // Acceleration modes scale by the world inertia: I = R · diag(I) · Rᵀ.
    auto inertiaTimes = [&](const btVector3& a) {
        const btMatrix3x3& r = rb.getCenterOfMassTransform().getBasis();
        // A vector times a matrix is Rᵀ · a in Bullet, which brings it into the body's principal
        // axes, where the inertia is a plain diagonal.
        btVector3 local = a * r;
        btVector3 diag = native_->unitInertia * native_->mass;
        return r * (local * diag);
    };
    switch (mode) {
    case ForceMode::Force:
        rb.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        rb.applyTorque(inertiaTimes(t));
        break;
    case ForceMode::Impulse:
        rb.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        rb.setAngularVelocity(rb.getAngularVelocity() + t);
        break;
    }
}

void RigidBody::addRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    addTorque(rotation() * localTorque, mode);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody& rb = *native_->body;
    if (native_->kinematic) return;
    // A body whose object was moved since the last step is placed there now,
    // as the next step would place it, so that the lever is measured from
    // where the body is (a weapon put in a hand took the blow of the hand's
    // punch about where it had lain, 3 m away, and spun at 11000 rad/s).
    native_->placeIfMoved(transform().position(), transform().rotation());
    btVector3 f = toBt(force);
    // Must follow the placement above, which can move the centre of mass that the lever starts
    // from.
    btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        rb.applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        rb.applyForce(f * native_->mass, rel);
        break;
    case ForceMode::Impulse:
        rb.applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        // Scaling by mass makes the centre of mass gain exactly f; the spin gained still depends
        // on the lever and the inertia.
        rb.applyImpulse(f * native_->mass, rel);
        break;
    }
}

} // namespace bk
