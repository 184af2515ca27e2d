/*
 * Builds each shipped level in a fresh engine, runs the physics in 0.02 s steps and compares where
 * bodies end up. Spawns and kill height are looked up by name under the level's root, so the tests
 * measure the level as instantiated. One test loops over all the levels, so SCOPED_TRACE puts the
 * level's name on a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/GameLayers.h"
#include "content/LevelCatalog.h"
#include "content/LevelTemplate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace bk::test {
namespace {

constexpr float kBox = 0.4f;

// The position given is the cube's centre, so its underside is kBox / 2 = 0.2 lower; callers allow
// for that when they want it on a floor.
SceneObject& box(Engine& engine, const Vec3& at) {
    SceneObject& o = engine.createObject("Test Box");
    o.layer = GameLayers::kObjects;
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = Vec3(kBox);
    o.addComponent<RigidBody>().setMass(5);
    return o;
}

// Each shipped level, as the match lays it out: what lands on a spawn stays
// there, the loose props settle where they are, and the edge is a real drop.
const std::vector<LevelCatalog::Level>& shipped() {
    return LevelCatalog::assets().levels;
}

TEST(ShippedLevels, ABoxDroppedOnEachSpawnComesToRestOnTheFloor) {
    for (const LevelCatalog::Level& level : shipped()) {
        SCOPED_TRACE(level.name);
        Engine engine(1);
        PhysicsWorld::of(engine);
        SceneObject& root = engine.instantiate(LevelTemplate::make(level));
        Vec3 spawns[2] = {root.transform().find(LevelTemplate::kPlayerSpawn)->position(),
                          root.transform().find(LevelTemplate::kEnemySpawn)->position()};
        SceneObject* boxes[2] = {&box(engine, spawns[0] + Vec3(0, 1, 0)),
                                 &box(engine, spawns[1] + Vec3(0, 1, 0))};
        engine.run(3.0, 0.02);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "player spawn" : "enemy spawn");
            Vec3 p = boxes[i]->transform().position();
            // A box at rest has its centre 0.2 above the floor: for a spawn at y = 0, p.y should
            // be 0.2, give or take 0.02.
            EXPECT_NEAR(p.y - kBox * 0.5f, spawns[i].y, 0.02f);
            EXPECT_NEAR(p.x, spawns[i].x, 0.05f);
            EXPECT_NEAR(p.z, spawns[i].z, 0.05f);
            EXPECT_LT(glm::length(boxes[i]->getComponent<RigidBody>()->velocity()), 0.05f);
        }
    }
}

TEST(ShippedLevels, LoosePropsSettleWhereTheyWerePut) {
    for (const LevelCatalog::Level& level : shipped()) {
        SCOPED_TRACE(level.name);
        Engine engine(1);
        PhysicsWorld::of(engine);
        SceneObject& root = engine.instantiate(LevelTemplate::make(level));
        std::vector<RigidBody*> loose;
        root.getComponentsInChildren(loose);
        // With no loose props the loops below would check nothing and pass, so an empty list fails
        // here.
        ASSERT_FALSE(loose.empty());
        std::vector<Vec3> start;
        for (RigidBody* b : loose) start.push_back(b->position());
        engine.run(4.0, 0.02);
        for (std::size_t i = 0; i < loose.size(); ++i) {
            SCOPED_TRACE(loose[i]->object().name);
            // Placed resting, a prop may settle a little but never wander or fall.
            EXPECT_LT(glm::length(loose[i]->position() - start[i]), 0.3f);
            EXPECT_LT(glm::length(loose[i]->velocity()), 0.05f);
        }
    }
}

TEST(ShippedLevels, ABoxShovedOverTheEdgeFallsBelowTheKillHeight) {
    for (const LevelCatalog::Level& level : shipped()) {
        SCOPED_TRACE(level.name);
        Engine engine(1);
        PhysicsWorld& world = PhysicsWorld::of(engine);
        SceneObject& root = engine.instantiate(LevelTemplate::make(level));
        engine.run(0.02, 0.02);
        Vec3 from = root.transform().find(LevelTemplate::kPlayerSpawn)->position();
        float kill = root.transform().find(LevelTemplate::kKillHeight)->position().y;
        // Walk out along -x from the player spawn to where the floor ends.
        float edge = from.x;
        auto ground = Layers::bit(GameLayers::kGround);
        // Looks 0.1 further out before each move, so edge ends on the last x with ground under it.
        // The ray starts 1 above the spawn and reaches 3 down, so ground up to 2 below the spawn
        // still counts; the limit of 50 ends the walk if no edge is found.
        while (edge > from.x - 50 &&
               world.raycast({edge - 0.1f, from.y + 1, from.z}, -kUp, 3, ground))
            edge -= 0.1f;
        ASSERT_GT(from.x - edge, 2.0f) << "the player spawn is at the edge";
        // The floor is known to run more than 2 from spawn to edge, so the box starts on it, 1
        // from the drop.
        SceneObject& b = box(engine, {edge + 1.0f, from.y + kBox * 0.5f + 0.01f, from.z});
        b.getComponent<RigidBody>()->setVelocity({-4, 0, 0});
        float lowest = b.transform().position().y;
        // At most 250 steps of 0.02, 5 s in all, ending early once the box is below the kill
        // height.
        for (int i = 0; i < 250 && lowest >= kill; ++i) {
            engine.run(0.02, 0.02);
            lowest = std::min(lowest, b.transform().position().y);
        }
        EXPECT_LT(lowest, kill);
    }
}

} // namespace
} // namespace bk::test
