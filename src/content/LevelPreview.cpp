/*
 * Builds viewing scenes from the level catalogue. registerScenes hands the engine one builder per
 * level, and build later makes the camera, the level from its template and, if asked, two fighters
 * at the spawn nodes that template created.
 */
#include "content/LevelPreview.h"

#include <string>

#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "content/LevelTemplate.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace bk {

void LevelPreview::registerScenes(Engine& engine, bool withFighters) {
    const LevelCatalog& c = LevelCatalog::assets();
    for (std::size_t i = 0; i < c.levels.size(); ++i)
        engine.registerScene(buildIndex(i), "Level: " + c.levels[i].name,
                             [i, withFighters](Scene& scene) {
                                 // Captures the index and looks the level up again when the scene
                                 // is built.
                                 build(scene, LevelCatalog::assets().levels[i], withFighters);
                             });
}

void LevelPreview::build(Scene& scene, const LevelCatalog::Level& level, bool withFighters) {
    SceneObject& camera = scene.createObject("Main Camera");
    camera.tag = "MainCamera";
    camera.addComponent<Camera>().fieldOfView = 55;
    // Comes after the Camera component is added, since frame aims the camera only if it finds one.
    frame(camera, level);

    Engine& engine = scene.engine();
    SceneObject& root = engine.instantiate(LevelTemplate::make(level));
    if (!withFighters) return;
    const FighterCatalog& f = FighterCatalog::assets();
    const auto& looks = f.fighters;
    // The level must be instantiated first: the position comes from its spawn node.
    engine.instantiate(FighterTemplate::make(f.rig, looks.front()),
                       root.transform().find(LevelTemplate::kPlayerSpawn)->position(), kIdentity);
    // With a single fighter in the catalogue, both spawns show that one.
    engine.instantiate(FighterTemplate::make(f.rig, looks[looks.size() > 1 ? 1 : 0]),
                       root.transform().find(LevelTemplate::kEnemySpawn)->position(), kIdentity);
}

void LevelPreview::frame(SceneObject& camera, const LevelCatalog::Level& level) {
    Vec3 middle = (level.playerSpawn + level.enemySpawn) * 0.5f;
    // Far enough back to see both side edges of a 15 m arena.
    camera.transform().setPosition(middle + Vec3(0, 5.0f, -9.5f));
    // Aims a little above and beyond the middle, from the position just set.
    if (auto* cam = camera.getComponent<Camera>()) cam->lookAt(middle + Vec3(0, 0.6f, 1.5f));
}

} // namespace bk
