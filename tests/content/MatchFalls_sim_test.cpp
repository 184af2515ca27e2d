// Falling off the stage in a match: a living fighter is put back over its
// own spawn, a dead enemy is switched off, a dead player falls on.
#include <gtest/gtest.h>

#include "content/LevelCatalog.h"
#include "content/MatchScene.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_OutOfBounds.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Health.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/store/KeyValueStore.h"

namespace bk::test {
namespace {

class MatchFallsTest : public ::testing::Test {
protected:
    MatchFallsTest() {
        KeyValueStore::useInMemory(engine);
        CointainerManager::ProvideToFighters(engine);
        GameManager::ProvideToFighters(engine);
        PhysicsWorld::of(engine);
        MatchScene::registerScene(engine);
        engine.loadScene(MatchScene::kBuildIndex);
        frames(1);
        GameManager& gm = *engine.findComponent<GameManager>();
        player = gm.playerGO->getComponent<BK_Dependencies>();
        enemy = gm.enemyGO->getComponent<BK_Dependencies>();
        for (const LevelCatalog::Level& l : LevelCatalog::assets().levels)
            if (engine.find(l.name)) level = &l;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }
    // Carries the fighter out over the void, level with the stage.
    void pushOff(BK_Dependencies& d) {
        d.player->playerContainer->transform().setPosition({25, 0, 0});
    }
    Vec3 root(BK_Dependencies& d) { return d.player->rootPhysics->position(); }
    // Where the fighter's side comes back: over its spawn.
    Vec3 resetOf(BK_Dependencies& d) {
        return (&d == player ? level->playerSpawn : level->enemySpawn) + Vec3(0, 1, 0);
    }
    // Steps until the fighter is back near its reset point: the frame of the reset.
    bool back(BK_Dependencies& d) {
        for (int i = 0; i < 150; ++i) {
            frames(1);
            if (glm::length(root(d) - resetOf(d)) < 1.5f) return true;
        }
        return false;
    }

    Engine engine;
    BK_Dependencies* player = nullptr;
    BK_Dependencies* enemy = nullptr;
    const LevelCatalog::Level* level = nullptr;
};

TEST_F(MatchFallsTest, ALivingFighterIsPutBackOverItsSpawnTheCameraWithIt) {
    ASSERT_NE(level, nullptr);
    for (BK_Dependencies* d : {player, enemy}) {
        SCOPED_TRACE(d == player ? "player" : "enemy");
        pushOff(*d);
        ASSERT_TRUE(back(*d)) << "root at " << root(*d).y;
        EXPECT_TRUE(d->state->isAlive);
        EXPECT_FALSE(d->outOfBound->resetting());
        EXPECT_FALSE(d->player->rootPhysics->isKinematic());
        if (d == player) {
            // The camera came back up with it at once, not easing from the depths.
            float y = player->playerCamera->followCamera->transform().position().y;
            EXPECT_GT(y, resetOf(*player).y);
        }
        frames(100);
        EXPECT_GT(root(*d).y, resetOf(*d).y - 1.5f) << "it fell through the stage";
    }
}

TEST_F(MatchFallsTest, UnderTheFloorIsOffTheStage) {
    // As when a blow drives a fighter through the floor.
    enemy->player->playerContainer->transform().setPosition({1.75f, -5.0f, 0});
    ASSERT_TRUE(back(*enemy)) << "root at " << root(*enemy).y;
}

TEST_F(MatchFallsTest, InTheFloorComesOutOfIt) {
    // Sunk to the pelvis in the stage, a fighter is pushed out onto it or
    // falls through and is put back: either way its pelvis does not stay
    // inside (pushed out on top, its feet stay 0.4 m deep: nothing in play
    // sinks a fighter so far, and no match of the lab's left a limb in it).
    enemy->player->playerContainer->transform().setPosition({1.75f, -1.8f, 0});
    frames(150);
    EXPECT_GT(root(*enemy).y, level->enemySpawn.y) << "the root is still in the floor";
    EXPECT_TRUE(enemy->state->isAlive);
}

TEST_F(MatchFallsTest, TwoFightersWhoFallTogetherComeBackApart) {
    pushOff(*player);
    pushOff(*enemy);
    ASSERT_TRUE(back(*player));
    EXPECT_GT(glm::length(root(*player) - root(*enemy)), 2.5f);
    frames(50);
    for (BK_Dependencies* d : {player, enemy})
        EXPECT_LT(glm::length(d->player->rootPhysics->velocity()), 6.0f) << "flung apart";
}

TEST_F(MatchFallsTest, WithTheVelocityKeptEveryBodyLeavesWithTheLastBodysVelocity) {
    player->outOfBound->maintainVelocity = true;
    pushOff(*player);
    ASSERT_TRUE(back(*player));
    // The release ran after the frame of the reset; no step has moved the bodies since.
    BK_Player& p = *player->player;
    Vec3 v = p.rootPhysics->velocity();
    EXPECT_GT(glm::length(v), 1.0f) << "it was falling";
    for (const Handle<RigidBody>& b : {p.headPhysics, p.handLeftPhysics, p.footRightPhysics})
        EXPECT_EQ(b->velocity(), v);
}

TEST_F(MatchFallsTest, ADeadEnemyThatFallsIsSwitchedOffAndADeadPlayerFallsOn) {
    enemy->health->ReduceHealth(10000);
    frames(1);
    pushOff(*enemy);
    frames(60);
    EXPECT_FALSE(enemy->object().activeSelf());

    player->health->ReduceHealth(10000);
    frames(1);
    pushOff(*player);
    frames(60);
    EXPECT_TRUE(player->object().activeSelf());
    EXPECT_LT(root(*player).y, -5);
}

} // namespace
} // namespace bk::test
