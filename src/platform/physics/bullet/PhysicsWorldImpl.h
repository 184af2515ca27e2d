#pragma once
// The Bullet world behind PhysicsWorld and its bookkeeping. Platform sources only.
// Defined over one file per part: PhysicsWorldImpl.cpp (set-up and
// registration), PhysicsWorldShapes, PhysicsWorldStep, PhysicsWorldJoints,
// PhysicsWorldContacts and PhysicsWorldQueries.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/physics/bullet/DynamicsWorld.h"
#include "platform/physics/bullet/JointSolver.h"
#include "platform/physics/bullet/LayerFilter.h"
#include "platform/physics/bullet/PhysicsNative.h"

namespace bk {

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& self, Engine& engine);
    ~Impl();

    // Registration, from the components' enable and disable hooks.
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    bool simulates(const RigidBody& b) const { return PhysicsAccess::of(b).world == &self; }

    // Brings shapes and owners up to date (also before queries).
    void syncStructure();
    // The same, only when something was added or removed since.
    void syncIfChanged() {
        if (structureDirty) syncStructure();
    }
    void step(float dt);

    void applyGravity(BodyNative& n) const;
    void setKinematic(RigidBody& b, bool on);
    void teleport(RigidBody& b, const Vec3& p, const Quat& q);

    bool cast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
              float maxDistance, std::uint32_t layerMask, QueryTriggers triggers);
    std::vector<Handle<Collider>> overlaps(const Collider& c, std::uint32_t layerMask,
                                           QueryTriggers triggers);
    // A Bullet shape of the collider's geometry at the given scale.
    static std::unique_ptr<btCollisionShape> shapeOf(const Collider::Geometry& g,
                                                     const Vec3& scale);

    PhysicsWorld& self;
    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    JointSolver solver;
    int substeps = 1;
    LayerFilter filter;
    DynamicsWorld world;
    btVector3 gravity{0, -9.81f, 0};
    std::array<std::uint32_t, 32> matrix;

    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    std::uint32_t nextColliderId = 1;
    bool ownersDirty = true;
    // Something was added or removed since the last structure sync.
    bool structureDirty = true;
    std::vector<RigidBody*> writeOrder;

private:
    struct RawPoint {
        Vec3 point;
        Vec3 normal; // as the pair's first collider sees it
        float separation;
    };
    struct Pair {
        Handle<Collider> a, b; // a has the lower id
        Handle<RigidBody> bodyA, bodyB;
        bool trigger = false;
        bool touching = false;
        bool seen = false;
        int missed = 0; // steps in a row without a point, while touching
        std::vector<RawPoint> points;
        Vec3 impulse{0}; // on a
        Vec3 velocityA{0}, velocityB{0};
        int substep = -1; // the last substep whose points are kept
    };
    enum class EventType { Begin, Stay, End };
    struct Event {
        EventType type;
        // In pairs_ for Begin and Stay (nothing touches pairs_ while the
        // events are delivered), in ended_ for End.
        const Pair* pair;
    };

    void resolveCollider(Collider& c);
    RigidBody* findOwner(const Collider& c) const;
    void detach(Collider& c);
    void buildStandalone(Collider& c);
    void rebuildBody(RigidBody& b);
    void applyContinuous(RigidBody& b);
    void syncPoses(float dt);
    void syncJoints(float dt);
    void makeFrames(Joint& j, RigidBody& a, RigidBody* b);
    void dropConstraint(Joint& j);
    // Adds this substep's joint forces and torques to the step's.
    void addJointLoads();
    void checkBreaks();
    void projectJoints();
    void writePoses();
    // Clears what the last step saw, then takes the manifolds' points after
    // each substep.
    void beginContacts();
    void collectContacts();
    void visitManifold(const btPersistentManifold& m);
    void deliverContacts();
    void view(const Pair& p, bool fromA, Collision& out) const;

    using PairNode = std::map<std::uint64_t, Pair>::node_type;
    // A pair for a key not in pairs_, on a spare node (made in batches).
    std::map<std::uint64_t, Pair>::iterator addPair(std::uint64_t key);
    void spare(PairNode node);

    std::map<std::uint64_t, Pair> pairs_;
    int substep_ = 0;
    std::vector<const btPersistentManifold*> predictiveSorted_;
    std::vector<Event> events_;
    // Pairs that ended this step, out of pairs_ until their events are
    // delivered; then, with those that ended unseen, spare nodes for the
    // pairs that begin later, so that pairs coming and going allocate nothing.
    std::vector<PairNode> ended_;
    std::vector<PairNode> spareNodes_;
    Collision views_[2];
};

} // namespace bk
