/*
 * Sets up a Bullet body that never sleeps, switches it between kinematic and dynamic, and moves
 * bodies and standalone colliders to an object's pose, remembering that pose so that placeIfMoved
 * can tell when something else has moved the object.
 */
#include "platform/physics/bullet/PhysicsNative.h"

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

namespace bk {

BodyNative::BodyNative() {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape, unitInertia);
    body = std::make_unique<btRigidBody>(info);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setSleepingThresholds(0, 0);
    body->setDamping(0, 0);
    body->setUserPointer(&owner);
    owner.kind = PhysicsOwner::Kind::Body;
}

void BodyNative::applyMass() {
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        body->setMassProps(mass, unitInertia * mass);
    }
    // setMassProps marks a zero mass as static; ours are kinematic or dynamic.
    body->setCollisionFlags(flags);
    // setMassProps changes only the inertia in the body's own frame; the solver uses the
    // world-space tensor worked out here.
    body->updateInertiaTensor();
    if (world) PhysicsAccess::of(*world).applyGravity(*this);
}

void BodyNative::placeObject(const Vec3& p, const Quat& q) {
    btTransform com = toBt(p, q) * principal;
    body->setCenterOfMassTransform(com);
    // For a kinematic body setCenterOfMassTransform leaves the previous pose here, and Bullet
    // would turn the jump into a velocity.
    body->setInterpolationWorldTransform(com);
    lastPosition = p;
    lastRotation = q;
}

void ColliderNative::placeObject(const Vec3& p, const Quat& q) {
    btTransform pose = toBt(p, q) * offset;
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    lastPosition = p;
    lastRotation = q;
}

} // namespace bk
