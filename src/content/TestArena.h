#pragma once
#include "platform/core/Math.h"

namespace bk {

class Engine;
class Scene;
class SceneObject;

// The arena the game opens until the menu exists: a tiled floor with a low
// rim, a ramp, and props that fall, roll and stack. The lab's props
// scenario drops the same props.
class TestArena {
public:
    static constexpr const char* kSceneName = "Test Arena";
    static constexpr int kBuildIndex = 0;

    // Registers the arena as the start-up scene.
    static void registerScene(Engine& engine);
    static void build(Scene& scene);

    // Capsule fighters of twelve parts each, standing in rows on the floor:
    // a drawing load like a crowd of ragdolls, without their physics.
    static void addStandIns(Scene& scene, int count);

    // Props are tagged so figures can find them.
    static constexpr const char* kPropTag = "Prop";
    static constexpr float kFloorHalfSize = 15.0f;
};

} // namespace bk
