#pragma once
#include <cstddef>

#include "content/LevelCatalog.h"

namespace bk {

class Engine;
class Scene;
class SceneObject;

// A scene per level of assets/levels.json for looking at a level on its own
// (the game's --level flag, the lab): the level, a camera behind and above
// the spawns looking at their middle and, when asked, a fighter standing on
// each spawn for scale. Registered after the game's own scenes.
class LevelPreview {
public:
    static constexpr int kFirstBuildIndex = 100;

    static int buildIndex(std::size_t level) { return kFirstBuildIndex + int(level); }
    // Registers one scene per level; withFighters puts the first two
    // fighters of assets/fighters.json on the spawns.
    static void registerScenes(Engine& engine, bool withFighters);
    static void build(Scene& scene, const LevelCatalog::Level& level, bool withFighters);
    // Puts the camera object behind and above the spawns, looking at their middle.
    static void frame(SceneObject& camera, const LevelCatalog::Level& level);
};

} // namespace bk
