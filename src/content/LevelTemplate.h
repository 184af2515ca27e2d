#pragma once
#include <vector>

#include "content/LevelCatalog.h"
#include "platform/scene/Engine.h"

namespace bk {

// Builds a level layout of assets/levels.json as an object template, laid
// out in world coordinates around the template's own origin. The root is
// named after the level; under it:
//   Floor/<piece>     static boxes on layer Ground, with their tile and rim planes
//   Props/<prop>      fixed props on Ground (no body), loose ones on Objects
//                     with a RigidBody of their mass
//   PlayerSpawn, EnemySpawn   where the fighters are created
//   ResetPoint        where a fighter or prop that fell off is put back
//   KillHeight        a node whose world y is the height below which
//                     something counts as fallen off
//   Sun, Atmosphere   the level's light and sky (the match scene has none)
class LevelTemplate {
public:
    static constexpr const char* kFloor = "Floor";
    static constexpr const char* kProps = "Props";
    static constexpr const char* kPlayerSpawn = "PlayerSpawn";
    static constexpr const char* kEnemySpawn = "EnemySpawn";
    static constexpr const char* kResetPoint = "ResetPoint";
    static constexpr const char* kKillHeight = "KillHeight";

    static Template make(const LevelCatalog::Level& level);
    // One template per level of assets/levels.json, in the file's order.
    static std::vector<Template> levelsList();
};

} // namespace bk
