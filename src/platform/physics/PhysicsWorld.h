#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Engine.h"

namespace bk {

class RigidBody;
class Collider;
class Joint;
struct PhysicsAccess;

// Whether a cast sees trigger colliders.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

// The rigid-body simulation of an engine. One step per fixed step:
//  1. bodies whose objects were moved (or whose parents were) are teleported,
//     kinematic bodies take their new poses, changed shapes are rebuilt;
//  2. fixedDeltaTime in substeps equal steps of the solver (1 and 20
//     iterations unless set; single-threaded), forces added before the step
//     acting through all of them;
//  3. joints that carried their break force or torque (the mean over the
//     substeps) are removed;
//  4. body poses are written to their objects, parents before children;
//  5. contact begin/stay/end and trigger enter/stay hooks run on both objects
//     (and on the body's object for a collider on a child).
// A contact point counts when the shapes touch, or when the solver pushed on
// it in this step (a fast body caught just before it would have touched,
// which includes contacts found by continuous detection), in any substep: a
// contact reports the points of the last substep that saw it, the impulse of
// all of them, and the velocities from before the step. Trigger points
// count only when they overlap. A pair in touch stays in touch while a point
// is within 5 mm, and ends only after two steps apart, so resting contacts
// do not flicker.
// The same inputs give the same poses, bit for bit.
class PhysicsWorld : public EngineSystem {
public:
    // Cast length used for "unlimited" casts.
    static constexpr float kMaxCastDistance = 1000.0f;
    // Every layer but layer 2, which rays ignore by default.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, made on first use.
    static PhysicsWorld& of(Engine& engine);

    void fixedStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    int solverIterations() const;
    void setSolverIterations(int n);
    // Solves the held rows of each tree of joints exactly every iteration, so
    // a drive in a chain is as stiff as its spring, and solves the contacts
    // on a tree's bodies against the whole tree, so that a light part pressed
    // by a heavy body stops as the body does (off by default: Bullet's
    // row-by-row sweeps alone; fighters' worlds turn it on).
    bool exactJointTrees() const;
    void setExactJointTrees(bool on);
    // Solver steps per fixed step (default 1). Joints hold only in velocity,
    // so a body turning through a large angle in one step drifts off its
    // joint; substeps keep each turn small. With exact trees and pushes out
    // of overlap, each substep's push also puts back what the last one
    // opened. Each costs a whole solver step.
    int substeps() const;
    void setSubsteps(int n);
    // Whether every overlap is pushed apart without adding speed (off: only
    // those deeper than 4 cm). A stiff body driven into another at speed
    // otherwise leaves it with the push that undid the overlap, the larger
    // the shorter the step: with substeps, a fighter walking into a raised
    // knee was thrown metres up.
    bool separatesWithoutSpeed() const;
    void setSeparatesWithoutSpeed(bool on);

    // Whether layers a and b collide (all pairs do until told otherwise).
    void setLayerCollision(int a, int b, bool collide);
    bool layerCollision(int a, int b) const;

    // Global default for casts asked with QueryTriggers::UseGlobal.
    bool queriesHitTriggers = true;

    // Casts see the colliders as the last step resolved them, and those added
    // or removed since; a collider's shape or parent edited in between counts
    // from the next step.
    // Nearest hit along the ray; casts starting inside a collider do not see it.
    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = kMaxCastDistance,
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kMaxCastDistance,
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Sweeps a sphere; colliders it overlaps at the start are not reported.
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                    float maxDistance = kMaxCastDistance,
                    std::uint32_t layerMask = kDefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::UseGlobal);

    // The colliders that c's shape overlaps where its object stands now,
    // whether or not c is switched on (a shape can be tried before it is),
    // on the layers of the mask, triggers as asked. The shapes of the body
    // c belongs to are not counted.
    std::vector<Handle<Collider>> overlaps(const Collider& c,
                                           std::uint32_t layerMask = kDefaultRaycastLayers,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Bodies and joints currently simulated (for tests and tools).
    int bodyCount() const;
    int jointCount() const;
    // How many times a body that joints hold was turning too fast for them
    // to follow and was slowed by the solver's guard, since the world was
    // made (for tools: in play it should stay near 0).
    long guardedTurns() const;

private:
    friend struct PhysicsAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bk
