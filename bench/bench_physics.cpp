// Cost of one fixed step with crude twelve-box ragdolls standing on their drives.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "support/CrudeRagdoll.h"

namespace {

using namespace bk;

struct Stage {
    explicit Stage(int ragdolls, int iterations) : world(PhysicsWorld::of(engine)) {
        world.setSolverIterations(iterations);
        SceneObject& ground = engine.createObject("Ground");
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(200, 1, 200);
        int side = 1;
        while (side * side < ragdolls) ++side;
        for (int i = 0; i < ragdolls; ++i)
            test::CrudeRagdoll::build(engine, Vec3(2.0f * (i % side), 0, 2.0f * (i / side)));
        engine.run(1.0); // settled and standing
    }
    Engine engine;
    PhysicsWorld& world;
};

void report(benchmark::State& state, int ragdolls) {
    state.counters["ragdolls"] = ragdolls;
    // Seconds per ragdoll per step.
    state.counters["per_ragdoll"] = benchmark::Counter(
        ragdolls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One engine frame of 0.02 s: exactly one fixed step, with the world's
// teleport checks, Bullet's step, pose write-back and contact reports.
void BM_FixedStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Stage stage(n, 20);
    for (auto _ : state) stage.engine.frame(0.02);
    report(state, n);
}
BENCHMARK(BM_FixedStep)->Arg(1)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// The same with half the solver iterations, for comparison (it sags and creeps).
void BM_FixedStep10Iterations(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Stage stage(n, 10);
    for (auto _ : state) stage.engine.frame(0.02);
    report(state, n);
}
BENCHMARK(BM_FixedStep10Iterations)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
