/*
 * Passes the engine's physics calls on to Impl, which holds the Bullet world, the solver and the
 * lists of bodies and colliders. Settings are written straight into that state, so the getters
 * read back what is in force. Changes to gravity or layer rules are also carried to the objects
 * already present.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

namespace bk {

namespace {

using Placement = ColliderNative::Placement;

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {}

// Defined here because unique_ptr can only delete Impl where its type is complete.
PhysicsWorld::~PhysicsWorld() = default;

// Adds the world on the first request, so enabling a collider or joint is enough to bring physics
// into an engine.
PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* w = engine.system<PhysicsWorld>()) return *w;
    return engine.addSystem<PhysicsWorld>(engine);
}

void PhysicsWorld::fixedStep(float dt) {
    impl_->step(dt);
}

Vec3 PhysicsWorld::gravity() const {
    return toVec(impl_->gravity);
}

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = toBt(g);
    impl_->world.setGravity(impl_->gravity);
    // Must follow the world's setGravity, which writes the plain value into active bodies itself;
    // applyGravity then settles each body's own.
    for (RigidBody* b : impl_->bodies) impl_->applyGravity(PhysicsAccess::of(*b));
}

int PhysicsWorld::solverIterations() const {
    return impl_->world.getSolverInfo().m_numIterations;
}

void PhysicsWorld::setSolverIterations(int n) {
    impl_->world.getSolverInfo().m_numIterations = std::max(1, n);
}

bool PhysicsWorld::separatesWithoutSpeed() const {
    return impl_->world.getSolverInfo().m_splitImpulsePenetrationThreshold >= 0;
}

void PhysicsWorld::setSeparatesWithoutSpeed(bool on) {
    // Bullet's own default depth from which overlaps are split off.
    constexpr btScalar kDefaultSplitDepth = -0.04f;
    // Contact distance is negative in an overlap, and Bullet splits off contacts at or below the
    // threshold. So 0 takes in every overlap, while at -0.04 one of 0.01 is still pushed apart
    // through velocity. The sign also serves as the stored switch.
    impl_->world.getSolverInfo().m_splitImpulsePenetrationThreshold = on ? 0 : kDefaultSplitDepth;
}

int PhysicsWorld::substeps() const {
    return impl_->substeps;
}

void PhysicsWorld::setSubsteps(int n) {
    impl_->substeps = std::max(1, n);
}

bool PhysicsWorld::exactJointTrees() const {
    return impl_->solver.exactTrees;
}

void PhysicsWorld::setExactJointTrees(bool on) {
    impl_->solver.exactTrees = on;
}

// Writes both halves of the matrix so that it stays symmetric and the order of the layers never
// matters: for layers 3 and 5, bit 5 of row 3 and bit 3 of row 5.
void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    a = clampLayer(a);
    b = clampLayer(b);
    auto set = [&](int x, int y) {
        if (collide)
            impl_->matrix[static_cast<std::size_t>(x)] |= 1u << y;
        else
            impl_->matrix[static_cast<std::size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Existing pairs were admitted under the old matrix.
    for (RigidBody* body : impl_->bodies) {
        // Refreshing makes Bullet recreate the proxy, which drops its pairs and has them filtered
        // afresh.
        BodyNative& n = PhysicsAccess::of(*body);
        if (n.owner.layer == a || n.owner.layer == b)
            impl_->world.refreshBroadphaseProxy(n.body.get());
    }
    // Standalone colliders have a collision object of their own, filtered by their own layer;
    // those that belong to a body go by the body's layer, handled above.
    for (Collider* c : impl_->colliders) {
        ColliderNative& n = PhysicsAccess::of(*c);
        if (n.placement == Placement::Standalone && (n.owner.layer == a || n.owner.layer == b))
            impl_->world.refreshBroadphaseProxy(&n.object);
    }
}

bool PhysicsWorld::layerCollision(int a, int b) const {
    return (impl_->matrix[static_cast<std::size_t>(clampLayer(a))] >> clampLayer(b)) & 1u;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    return impl_->cast(origin, 0, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return impl_->cast(origin, 0, direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                              QueryTriggers triggers) {
    // The floor keeps a zero or negative radius from becoming the 0 that raycast() passes for a
    // ray.
    return impl_->cast(origin, std::max(radius, 1e-4f), direction, hit, maxDistance, layerMask,
                       triggers);
}

std::vector<Handle<Collider>> PhysicsWorld::overlaps(const Collider& c, std::uint32_t layerMask,
                                                     QueryTriggers triggers) {
    return impl_->overlaps(c, layerMask, triggers);
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

long PhysicsWorld::guardedTurns() const {
    return impl_->solver.guardedTurns;
}

// Counts constraints now in the Bullet world, so a joint that is enabled but still waiting for its
// first step is left out.
int PhysicsWorld::jointCount() const {
    return impl_->world.getNumConstraints();
}

} // namespace bk
