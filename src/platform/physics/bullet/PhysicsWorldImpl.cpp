// The world set up, and bodies, colliders and joints coming and going.
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletMemory.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace bk {

namespace {

using Placement = ColliderNative::Placement;

// Friction 0.2 against 0.6 gives 0.4, where Bullet's own rule multiplies them to 0.12.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getFriction() + b->getFriction());
}

btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return 0.5f * (a->getRestitution() + b->getRestitution());
}

template <class T> void eraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

} // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& s, Engine& e)
    : self(s), engine(e), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    BulletMemory::install();
    matrix.fill(0xffffffffu);
    filter.matrix = &matrix;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(gravity);
    world.getSolverInfo().m_numIterations = 20;
    world.getDispatchInfo().m_useContinuous = true;
    // Touching materials meet halfway. Bullet keeps these for the whole
    // process: set once, not by every world (worlds may be made on threads).
    static const bool combined = [] {
        gCalculateCombinedFrictionCallback = averageFriction;
        gCalculateCombinedRestitutionCallback = averageRestitution;
        return true;
    }();
    (void)combined;
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave before the world; whatever is left is let go here.
    for (Joint* j : joints) {
        // Constraints go first, while the bodies they refer to are still in the world. The lists
        // are walked directly because removeJoint and its like erase from the vector being
        // iterated.
        dropConstraint(*j);
        PhysicsAccess::of(*j).world = nullptr;
    }
    for (Collider* c : colliders) {
        detach(*c);
        PhysicsAccess::of(*c).world = nullptr;
    }
    for (RigidBody* b : bodies) {
        world.removeRigidBody(PhysicsAccess::of(*b).body.get());
        PhysicsAccess::of(*b).world = nullptr;
    }
}

void PhysicsWorld::Impl::applyGravity(BodyNative& n) const {
    btRigidBody& rb = *n.body;
    if (!n.gravity || n.kinematic) {
        // addRigidBody gives a dynamic body the world's gravity unless this flag is set, so
        // zeroing the gravity alone would not last.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    } else {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet stores gravity as a force, acceleration times mass, so the mass must be set by
        // now; applyMass calls here after setMassProps.
        rb.setGravity(gravity);
    }
}

void PhysicsWorld::Impl::addBody(RigidBody& b) {
    BodyNative& n = PhysicsAccess::of(b);
    if (n.world == &self) return;
    // Set before applyMass, which applies gravity only to a body that has a world.
    n.world = &self;
    Transform& t = b.transform();
    n.placeObject(t.position(), t.rotation());
    n.owner.layer = clampLayer(b.object().layer);
    n.shapeDirty = true;
    // Comes before addRigidBody, which reads the collision flags and the gravity flag settled
    // here.
    n.applyMass();
    world.addRigidBody(n.body.get(), -1, -1);
    bodies.push_back(&b);
    ownersDirty = structureDirty = true;
}

void PhysicsWorld::Impl::removeBody(RigidBody& b) {
    BodyNative& n = PhysicsAccess::of(b);
    if (n.world != &self) return;
    for (Joint* j : joints) {
        JointNative& jn = PhysicsAccess::of(*j);
        // The joint stays registered in joints; only its constraint, which refers to the body, is
        // dropped.
        if (jn.a == &b || jn.b == &b) dropConstraint(*j);
    }
    for (Collider* c : colliders)
        if (PhysicsAccess::of(*c).body == &b) {
            detach(*c);
            // The collider likewise stays in the world's list, but must not keep pointing at a
            // body that has left.
            PhysicsAccess::of(*c).body = nullptr;
        }
    world.removeRigidBody(n.body.get());
    eraseValue(bodies, &b);
    eraseValue(writeOrder, &b);
    n.world = nullptr;
    // Contacts look colliders up here by child index, so no pointers may stay behind.
    n.owner.children.clear();
    n.owner.collider = nullptr;
    ownersDirty = structureDirty = true;
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    ColliderNative& n = PhysicsAccess::of(c);
    if (n.world == &self) return;
    n.world = &self;
    // An id is given once and kept through removal and re-adding. visitManifold builds pair keys
    // from it with the smaller id in the high half: colliders 7 and 3 get the key 3 << 32 | 7 in
    // either order.
    if (!n.id) n.id = nextColliderId++;
    n.placement = Placement::None;
    n.body = nullptr;
    n.chain.clear();
    colliders.push_back(&c);
    structureDirty = true;
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    ColliderNative& n = PhysicsAccess::of(c);
    if (n.world != &self) return;
    detach(c);
    eraseValue(colliders, &c);
    n.world = nullptr;
    n.body = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::addJoint(Joint& j) {
    JointNative& n = PhysicsAccess::of(j);
    if (n.world == &self) return;
    n.world = &self;
    joints.push_back(&j);
}

void PhysicsWorld::Impl::removeJoint(Joint& j) {
    JointNative& n = PhysicsAccess::of(j);
    if (n.world != &self) return;
    dropConstraint(j);
    eraseValue(joints, &j);
    n.world = nullptr;
}

void PhysicsWorld::Impl::setKinematic(RigidBody& b, bool on) {
    BodyNative& n = PhysicsAccess::of(b);
    if (n.kinematic == on) return;
    // applyMass picks the mass and flags from this field, so it must be set first.
    n.kinematic = on;
    n.applyMass();
    n.body->setLinearVelocity(btVector3(0, 0, 0));
    n.body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet works out a kinematic body's velocity from this pose to the current one; making them
    // equal keeps the switch from producing false motion.
    n.body->setInterpolationWorldTransform(n.body->getCenterOfMassTransform());
    // Pairs were chosen for the old kind of body.
    if (n.world == &self && n.body->getBroadphaseHandle())
        world.refreshBroadphaseProxy(n.body.get());
}

void PhysicsWorld::Impl::teleport(RigidBody& b, const Vec3& p, const Quat& q) {
    BodyNative& n = PhysicsAccess::of(b);
    Transform& t = b.transform();
    t.setPositionAndRotation(p, q);
    // The pose is read back rather than taken from p and q: placeIfMoved compares exactly, so any
    // rounding in the transform would look like another teleport.
    n.placeObject(t.position(), t.rotation());
}

} // namespace bk
