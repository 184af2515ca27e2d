/*
 * Opens the menu scene with physics running, walks through the shop and checks that each fighter
 * on show is upright and near the middle of the stage. The store, providers, input, physics and UI
 * are set up before the scene is registered and loaded.
 */
#include "content/MainMenuScene.h"

#include <gtest/gtest.h>

#include <string>

#include "content/ShopCatalog.h"
#include "fighter/body/BK_Player.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiSystem.h"

namespace bk::test {
namespace {

// How high the head of the fighter on show is, and how far it has drifted.
struct Pose {
    float head = 0;
    float drift = 0;
};

// A preview that cannot be found gives a zero Pose, and a head at 0 fails the standing check.
// Drift is measured flat from the world's origin, ignoring height.
Pose poseOf(Engine& e, int i) {
    SceneObject* f = e.find("Stage/Preview" + std::to_string(i));
    if (!f) return {};
    BK_Player& p = *f->getComponent<BK_Player>();
    Vec3 h = p.headPhysics->transform().position();
    return {h.y, glm::length(Vec2(h.x, h.z))};
}

TEST(MainMenuSceneSim, EveryFighterOnShowStandsOnItsDrivesAndComesBackStanding) {
    Engine engine;
    KeyValueStore::useInMemory(engine);
    CointainerManager::ProvideToFighters(engine);
    GameManager::ProvideToFighters(engine);
    engine.addSystem<Input>();
    PhysicsWorld::of(engine);
    UiSystem& ui = UiSystem::of(engine);
    MainMenuScene::registerScene(engine);
    engine.loadScene(MainMenuScene::kBuildIndex);
    engine.run(4.0);
    ASSERT_TRUE(ui.click("ShopButton"));
    // Twice round: the second time each fighter comes back from being put away.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < int(ShopCatalog::assets().cards.size()); ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + ", fighter " + std::to_string(i));
            engine.run(4.0);
            Pose p = poseOf(engine, i);
            EXPECT_GT(p.head, 1.45f) << "standing";
            EXPECT_LT(p.drift, 0.3f) << "on its spot";
            // Next is pressed after the checks, so fighter i is on show at the top of each turn;
            // from the last one it wraps to fighter 0 for the second round.
            ASSERT_TRUE(ui.click("NextButton"));
        }
}

} // namespace
} // namespace bk::test
