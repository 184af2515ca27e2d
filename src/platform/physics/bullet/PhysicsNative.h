#pragma once
// The Bullet side of bodies, colliders and joints. Platform sources only.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/JointConstraint.h"

namespace bk {

// What a Bullet collision object stands for; it is the object's user pointer.
struct PhysicsOwner {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    // The body it moves with: the body itself, or the body a trigger rides on.
    RigidBody* body = nullptr;
    // The collider, when the object is made of one.
    Collider* collider = nullptr;
    // Compound child index -> collider, for a body of several shapes.
    std::vector<Collider*> children;
    int layer = 0;

    Collider* colliderAt(int childIndex) const {
        if (children.empty()) return collider;
        if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) return nullptr;
        return children[static_cast<std::size_t>(childIndex)];
    }
};

inline const PhysicsOwner* ownerOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsOwner*>(o->getUserPointer()) : nullptr;
}

// A layer number as the world files it: out of 0..31 is the default layer.
inline int clampLayer(int layer) {
    return layer < 0 || layer > 31 ? 0 : layer;
}

struct BodyNative {
    BodyNative();

    btEmptyShape emptyShape;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btRigidBody> body;
    PhysicsOwner owner;

    PhysicsWorld* world = nullptr; // set while the body is simulated
    bool shapeDirty = true;
    // Centre-of-mass frame in the object's frame (object pose × principal = body pose).
    btTransform principal = btTransform::getIdentity();
    btTransform principalInv = btTransform::getIdentity();
    btVector3 unitInertia{0.1f, 0.1f, 0.1f}; // per kilogram
    // The two above were worked out from shapes at least once.
    bool massWorkedOut = false;
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    CollisionDetection builtDetection = CollisionDetection::Discrete;
    float smallestExtent = 0.1f;

    // The object pose the world last wrote or read, to spot teleports.
    Vec3 lastPosition{0};
    Quat lastRotation{1, 0, 0, 0};
    int depth = 0;

    bool movePending = false;
    Vec3 moveTarget{0};
    Quat moveTargetRotation{1, 0, 0, 0};

    btVector3 preStepVelocity{0, 0, 0};

    btTransform objectPose() const { return body->getCenterOfMassTransform() * principalInv; }
    // Also sets the body's gravity again while it is simulated (Bullet's
    // setMassProps rewrites it).
    void applyMass();
    // Puts the object at p, q (keeping its velocities) and remembers the pose.
    void placeObject(const Vec3& p, const Quat& q);
    // The same, if p, q is not the pose last written or read: someone else
    // moved the object (or its parent), a teleport.
    void placeIfMoved(const Vec3& p, const Quat& q) {
        if (p != lastPosition || q != lastRotation) placeObject(p, q);
    }
};

// A collider's standalone Bullet object (static colliders and triggers), and
// its place in the world.
struct ColliderNative {
    enum class Placement { None, InBody, Standalone };

    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    PhysicsOwner owner;
    btTransform offset = btTransform::getIdentity(); // shape pose in the object's frame

    PhysicsWorld* world = nullptr; // set while registered
    std::uint32_t id = 0;
    RigidBody* body = nullptr; // the body it moves with, or null
    // Standalone: its object is in the Bullet world.
    Placement placement = Placement::None;

    // What the built shape was made from, to spot edits.
    Collider::Geometry builtGeometry;
    Vec3 builtCenter{0};
    Vec3 builtScale{1};
    bool builtTrigger = false;
    Vec3 builtLocalPosition{0}; // pose in the body object's frame (InBody on a child)
    Quat builtLocalRotation{1, 0, 0, 0};
    // Parent chain last seen, to notice re-parenting cheaply.
    std::vector<const Transform*> chain;
    // The object pose last written to the standalone object.
    Vec3 lastPosition{0};
    Quat lastRotation{1, 0, 0, 0};

    // Puts the standalone object at p, q and remembers the pose.
    void placeObject(const Vec3& p, const Quat& q);
    // The same, if p, q is not the pose last written.
    void placeIfMoved(const Vec3& p, const Quat& q) {
        if (p != lastPosition || q != lastRotation) placeObject(p, q);
    }
};

struct JointNative {
    std::unique_ptr<JointConstraint> constraint;
    btJointFeedback feedback;
    PhysicsWorld* world = nullptr; // set while registered
    RigidBody* a = nullptr;
    RigidBody* b = nullptr; // null: the world
    bool broken = false;
    // The bodies the frames were made for (none before the first).
    Handle<RigidBody> frameBodyA, frameBodyB;
    bool frameToWorld = false;
    // Joint frames in each object's frame (b's in world space for a world joint).
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
    // What the frames were made from.
    Vec3 builtAnchor{0}, builtAxis{0}, builtSecondary{0}, builtConnectedAnchor{0};
    bool builtAuto = true;
    bool builtCollision = false;
    Vec3 force{0}, torque{0};
    // The force and torque of each substep so far, added up.
    btVector3 forceSum{0, 0, 0}, torqueSum{0, 0, 0};
    Joint::StretchGuard guard;
};

// The physics layer's way into the components' Bullet state.
struct PhysicsAccess {
    static BodyNative& of(const RigidBody& b) { return *b.native_; }
    static ColliderNative& of(const Collider& c) { return *c.native_; }
    static JointNative& of(const Joint& j) { return *j.native_; }
    static PhysicsWorld::Impl& of(PhysicsWorld& w) { return *w.impl_; }
};

} // namespace bk
