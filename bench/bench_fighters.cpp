// Cost of the fixed step of real fighters from the fighter template brawling
// in pairs, beside the bare Bullet step of the same bodies and joints; and the
// heap allocations a fixed step makes, just after the warm-up and once the
// fight has settled (this binary counts every operator new; Bullet's heap is
// the game's pool, which takes its blocks from operator new, so a block
// Bullet takes counts only when the pool has none to give back).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/Crowd.h"
#include "platform/physics/bullet/PhysicsNative.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"
#include "platform/scene/Engine.h"

namespace {

std::atomic<long> gAllocations{0};

void* allocate(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using namespace bk;

constexpr double kStep = 0.02;
// Long enough for every pair to have closed in and be trading blows.
constexpr double kWarmUp = 2.5;

struct Brawl {
    explicit Brawl(int fighters) : engine(1) {
        Crowd::build(engine, fighters);
        engine.run(kWarmUp, kStep);
    }
    Engine engine;
};

// One brawl per size, kept for the whole run: both benchmarks of a size and
// their repetitions go on with the same fight rather than warming up again.
Brawl& brawlOf(int fighters) {
    static std::map<int, std::unique_ptr<Brawl>> brawls;
    auto& b = brawls[fighters];
    if (!b) b = std::make_unique<Brawl>(fighters);
    return *b;
}

void perFighter(benchmark::State& state, int fighters) {
    state.counters["fighters"] = fighters;
    state.counters["per_fighter"] = benchmark::Counter(
        fighters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One engine frame of 0.02 s: the fighters' hooks, one fixed step of the
// world (all its substeps), contact reports, frame hooks and timed calls.
// Steps the brawl once per iteration, counting the heap allocations.
void stepCounting(benchmark::State& state, Brawl& brawl) {
    const long before = gAllocations.load();
    for (auto _ : state) brawl.engine.frame(kStep);
    state.counters["allocs_per_step"] =
        double(gAllocations.load() - before) / double(state.iterations());
}

void BM_Fighters(benchmark::State& state, int n) {
    Brawl& brawl = brawlOf(n);
    stepCounting(state, brawl);
    // Per fighter, the same at every size: the pairs keep to their own fights.
    auto& src = PhysicsAccess::of(PhysicsWorld::of(brawl.engine));
    state.counters["pairs"] = src.world.getPairCache()->getNumOverlappingPairs() / double(n);
    state.counters["manifolds"] = src.dispatcher.getNumManifolds() / double(n);
    perFighter(state, n);
}

// Heap allocations once the fight has settled: the brawl goes on (untimed)
// for as many steps again as are counted, then the allocations of the
// counted steps. The first steps after the warm-up still see the fight reach
// new highs (pairs in touch, rows, objects alive) that every pool grows to.
void BM_SteadyAllocations(benchmark::State& state, int n) {
    Brawl& brawl = brawlOf(n);
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i) brawl.engine.frame(kStep);
    stepCounting(state, brawl);
    state.counters["fighters"] = n;
}

// The same bodies, shapes, joints (our joint constraint) and solver (the
// exact tree solve) in a plain Bullet world at the same substeps and
// iterations: what the step would cost with none of the game's components,
// our bookkeeping, casts or contact reports round it. Before each timed step
// the brawl takes its own step (untimed) and the bare world is set to the
// poses, velocities and joint rows it left, so both step the same fight.
class BareWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void step(btScalar dt, int substeps) {
        saveKinematicState(dt);
        applyGravity();
        for (int i = 0; i < substeps; ++i) internalSingleStepSimulation(dt / substeps);
        synchronizeMotionStates();
        clearForces();
    }
};

struct Bare {
    explicit Bare(PhysicsWorld& from)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        auto& src = PhysicsAccess::of(from);
        const btContactSolverInfo& info = src.world.getSolverInfo();
        world.getSolverInfo().m_numIterations = info.m_numIterations;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold =
            info.m_splitImpulsePenetrationThreshold;
        world.getDispatchInfo().m_useContinuous = true;
        world.setGravity(src.world.getGravity());
        solver.exactTrees = src.solver.exactTrees;
        substeps = src.substeps;
        // The same pairs as the game's world: the layers and "a body never
        // meets itself" (the copies keep the originals' owners).
        filter.matrix = &src.matrix;
        world.getPairCache()->setOverlapFilterCallback(&filter);

        std::unordered_map<const btRigidBody*, btRigidBody*> copies;
        for (RigidBody* b : src.bodies) {
            const btRigidBody& o = *PhysicsAccess::of(*b).body;
            btScalar mass = o.getInvMass() > 0 ? 1 / o.getInvMass() : 0;
            btVector3 inertia(0, 0, 0);
            const btVector3& inv = o.getInvInertiaDiagLocal();
            for (int k = 0; k < 3; ++k) inertia[k] = inv[k] > 0 ? 1 / inv[k] : 0;
            btRigidBody::btRigidBodyConstructionInfo ci(
                mass, nullptr, const_cast<btCollisionShape*>(o.getCollisionShape()), inertia);
            auto copy = std::make_unique<btRigidBody>(ci);
            copy->setCenterOfMassTransform(o.getCenterOfMassTransform());
            copy->setLinearVelocity(o.getLinearVelocity());
            copy->setAngularVelocity(o.getAngularVelocity());
            copy->setCollisionFlags(o.getCollisionFlags());
            copy->setFriction(o.getFriction());
            copy->setRestitution(o.getRestitution());
            copy->setCcdMotionThreshold(o.getCcdMotionThreshold());
            copy->setCcdSweptSphereRadius(o.getCcdSweptSphereRadius());
            copy->setActivationState(DISABLE_DEACTIVATION);
            copy->setUserPointer(o.getUserPointer());
            world.addRigidBody(copy.get(), -1, -1);
            copy->setFlags(o.getFlags());
            copy->setGravity(o.getGravity());
            copies[&o] = copy.get();
            bodyPairs.push_back({&o, copy.get()});
            bodies.push_back(std::move(copy));
        }
        for (Collider* c : src.colliders) {
            const ColliderNative& n = PhysicsAccess::of(*c);
            if (n.placement != ColliderNative::Placement::Standalone) continue;
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(n.object.getCollisionShape()));
            copy->setWorldTransform(n.object.getWorldTransform());
            copy->setCollisionFlags(n.object.getCollisionFlags());
            copy->setFriction(n.object.getFriction());
            copy->setRestitution(n.object.getRestitution());
            copy->setUserPointer(n.object.getUserPointer());
            world.addCollisionObject(copy.get(), -1, -1);
            statics.push_back(std::move(copy));
        }
        for (Joint* j : src.joints) {
            const JointNative& n = PhysicsAccess::of(*j);
            if (!n.constraint) continue;
            const JointConstraint& o = *n.constraint;
            btRigidBody& a = *copies.at(&o.getRigidBodyA());
            auto b = copies.find(&o.getRigidBodyB());
            btRigidBody& bb = b != copies.end() ? *b->second : btTypedConstraint::getFixedBody();
            auto copy = std::make_unique<JointConstraint>(a, bb, o.frameA, o.frameB);
            world.addConstraint(copy.get(), b != copies.end() && !j->enableCollision);
            joints.push_back({&n, std::move(copy)});
        }
        sync();
    }
    // Takes the brawl's state as its last step left it; joints it has lost
    // since are dropped here too.
    void sync() {
        for (auto& [from, copy] : bodyPairs) {
            copy->setCenterOfMassTransform(from->getCenterOfMassTransform());
            copy->setInterpolationWorldTransform(from->getCenterOfMassTransform());
            copy->setLinearVelocity(from->getLinearVelocity());
            copy->setAngularVelocity(from->getAngularVelocity());
        }
        for (auto& [from, copy] : joints) {
            if (!copy) continue;
            if (!from->constraint) {
                world.removeConstraint(copy.get());
                copy.reset();
                continue;
            }
            copy->rows = from->constraint->rows;
        }
    }
    ~Bare() {
        for (auto& j : joints)
            if (j.second) world.removeConstraint(j.second.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    void step(btScalar dt) {
        for (auto& j : joints)
            if (j.second) j.second->beginStep(dt / substeps);
        world.step(dt, substeps);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    JointSolver solver;
    LayerFilter filter;
    BareWorld world;
    int substeps = 1;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::pair<const btRigidBody*, btRigidBody*>> bodyPairs;
    std::vector<std::pair<const JointNative*, std::unique_ptr<JointConstraint>>> joints;
};

// The brawl's own frames are timed too (game_per_fighter), so that the
// ratio of the two compares the same steps, each taken right after the
// other, on a machine whose speed drifts from one second to the next.
void BM_BareBullet(benchmark::State& state, int n) {
    using Clock = std::chrono::steady_clock;
    Brawl& brawl = brawlOf(n);
    Bare bare(PhysicsWorld::of(brawl.engine));
    Clock::duration game{};
    for (auto _ : state) {
        state.PauseTiming();
        const Clock::time_point start = Clock::now();
        brawl.engine.frame(kStep);
        game += Clock::now() - start;
        bare.sync();
        state.ResumeTiming();
        bare.step(kStep);
    }
    state.counters["game_per_fighter"] =
        std::chrono::duration<double>(game).count() / double(state.iterations() * n);
    perFighter(state, n);
}
// A set number of steps per size, so that every build and every run times
// the same steps of the same fight: left to the library's timing, each
// stopped at another moment of it (a knock-down costs less than an
// exchange of blows), and one build's N = 2 came out 1.6 times the other's
// with the same physics.
const bool gRegistered = [] {
    const std::pair<int, int> sizes[] = {{1, 1000}, {2, 1000}, {10, 300}, {50, 60}, {200, 15}};
    const std::pair<const char*, void (*)(benchmark::State&, int)> kinds[] = {
        {"BM_Fighters", BM_Fighters}, {"BM_BareBullet", BM_BareBullet}};
    for (auto [n, steps] : sizes)
        for (auto [kind, run] : kinds) {
            char name[32];
            std::snprintf(name, sizeof name, "%s/%d", kind, n);
            benchmark::RegisterBenchmark(name, run, n)
                ->Iterations(steps)
                ->Unit(benchmark::kMicrosecond);
        }
    // Run after the others of its size (as scripts/bench runs them), on the
    // same brawl: its own warm-up starts 42.5 s into the fight (N = 1 and 2),
    // 14.5 s (10), 4.9 s (50) and 3.1 s (200).
    const std::pair<int, int> steady[] = {{1, 1000}, {2, 1000}, {10, 500}, {50, 500}, {200, 150}};
    for (auto [n, steps] : steady) {
        char name[40];
        std::snprintf(name, sizeof name, "BM_SteadyAllocations/%d", n);
        benchmark::RegisterBenchmark(name, BM_SteadyAllocations, n)
            ->Iterations(steps)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
