// The cost of a frame with stains on the floor: with none and with 200
// alive, headless (their updates alone) and drawn into a hidden window (run
// under xvfb-run; skipped without a display).
#include <benchmark/benchmark.h>

#include <memory>

#include "content/FighterEffects.h"
#include "content/FighterTemplate.h"
#include "fighter/weapons/BK_Stain.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace bk;

// Engine time per frame, about 16.7 ms, the same in the setup frame and in both timed loops.
constexpr double kFrame = 1.0 / 60.0;

// A floor, a sun, a camera looking down at the middle, and n stains spread
// over 6 m, none of them fading.
void stage(Engine& engine, int stains) {
    // Comes first because the floor below looks up its layer by name.
    FighterTemplate::defineLayers(engine);
    PhysicsWorld::of(engine);
    SceneObject& floor = engine.createObject("Floor");
    floor.layer = engine.layers.nameToLayer("Ground");
    // The box is 1 m high and centred at -0.5, so its top face lies at y = 0.
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {20, 1, 20};
    floor.addComponent<MeshRenderer>(Mesh::box(engine, {20, 1, 20}),
                                     Material::ofColor({0.6f, 0.62f, 0.58f}));
    engine.createObject("Sun").transform().setRotation(euler(50, -30, 0));
    engine.find("Sun")->addComponent<Light>();
    SceneObject& cam = engine.createObject("Main Camera");
    cam.tag = "MainCamera";
    cam.addComponent<Camera>().fieldOfView = 50;
    cam.transform().setPosition({0, 5, 7});
    // The camera is placed before it is aimed, since the direction to the origin depends on where
    // it stands.
    cam.getComponent<Camera>()->lookAt(Vec3(0));
    engine.createObject("Stain_Container");
    Template stain = FighterEffects::stain();
    for (int i = 0; i < stains; ++i) {
        // A random value of 0.25 gives -3 + 6 * 0.25 = -1.5. Braces evaluate left to right, so x
        // is drawn before z.
        const Vec3 at{-3 + 6 * engine.random.value(), -0.05f, -3 + 6 * engine.random.value()};
        engine.instantiate(stain, at, kIdentity).getComponent<BK_Stain>()->stainDuration = 1e9f;
    }
    // Runs one frame here so that the first-frame work of the new objects stays out of the timed
    // loops.
    engine.frame(kFrame);
}

// No Renderer is added, so the camera, light and mesh exist but nothing draws them. The counter is
// taken after the loop and shows how many stains were still there at the end.
void BM_HeadlessFrameWithStains(benchmark::State& state) {
    Engine engine;
    stage(engine, int(state.range(0)));
    for (auto _ : state) engine.frame(kFrame);
    state.counters["stains"] = double(engine.findComponents<BK_Stain>().size());
}
BENCHMARK(BM_HeadlessFrameWithStains)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_DrawnFrameWithStains(benchmark::State& state) {
    std::unique_ptr<Window> window;
    try {
        WindowOptions wo;
        wo.hidden = true;
        // With vertical sync on, swap would wait for the display and the loop would time that
        // wait.
        wo.vSyncCount = 0;
        window = std::make_unique<Window>(wo);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        // After SkipWithError the library hands out no iterations, so this loop ends at once.
        for (auto _ : state) {
        }
        return;
    }
    {
        Engine engine;
        // Added before the stage is built, so the frame that stage runs is already drawn and
        // first-draw work falls outside the timing. The inner block destroys the engine before the
        // window its renderer refers to.
        engine.addSystem<Renderer>(engine, *window);
        stage(engine, int(state.range(0)));
        for (auto _ : state) {
            engine.frame(kFrame);
            window->swap();
        }
        state.counters["stains"] = double(engine.findComponents<BK_Stain>().size());
    }
}
BENCHMARK(BM_DrawnFrameWithStains)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
