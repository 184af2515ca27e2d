/*
 * Runs the weapon spawner in simulated time between two fighters, checking when drops come, where
 * they start and who is offered them. The player gets a drop in its weapon list at once; the enemy
 * gets it two seconds later, if nobody holds it by then.
 */
#include "game/WeaponSpawner.h"

#include <gtest/gtest.h>

#include "content/FighterTemplate.h"
#include "content/WeaponTemplate.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/scene/SceneObject.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

class WeaponSpawnerTest : public PhysicsFixture {
protected:
    WeaponSpawnerTest() {
        player = &fighter({-3, 0, 0});
        enemy = &fighter({3, 0, 0});
        SceneObject& o = engine.createObject("Spawner");
        spawner = &o.addComponent<WeaponSpawner>();
        spawner->spawnPos = &o.transform();
        spawner->weaponList = {WeaponTemplate::make("Club")};
        spawner->player = player;
        spawner->enemy = enemy;
    }
    SceneObject& fighter(const Vec3& at) {
        SceneObject& f = engine.instantiate(FighterTemplate::make(), at, kIdentity);
        // With inputs off, the fighters take no commands that could disturb the drops.
        f.getComponent<BK_Inputs>()->setEnabled(false);
        return f;
    }
    static BK_Weapons& weaponsOf(SceneObject& f) {
        return *f.getComponent<BK_Dependencies>()->weapons;
    }
    SceneObject* player = nullptr;
    SceneObject* enemy = nullptr;
    WeaponSpawner* spawner = nullptr;
};

// The bounds follow from gaps of 15 to 30 s. At 14.9 s nothing can have come. By 30.1 s the first
// is due and a second is just possible. By 60.3 s even two of the longest gaps have passed.
TEST_F(WeaponSpawnerTest, DropsComeEveryFifteenToThirtySecondsFromAbove) {
    steps(int(14.9 / 0.02));
    EXPECT_EQ(spawner->droppedIn(), 0);
    steps(int(15.2 / 0.02));
    ASSERT_GE(spawner->droppedIn(), 1);
    EXPECT_LE(spawner->droppedIn(), 2);
    steps(int(30.2 / 0.02));
    EXPECT_GE(spawner->droppedIn(), 2);
}

TEST_F(WeaponSpawnerTest, TheEnemyMayHaveADropOnlyIfItLiesFreeTwoSecondsOn) {
    steps(1);
    spawner->DoSpawnWeapon();
    SceneObject* w = spawner->lastWeapon();
    ASSERT_TRUE(w);
    EXPECT_GE(w->transform().position().x, -10);
    EXPECT_LE(w->transform().position().x, 11);
    EXPECT_FLOAT_EQ(w->transform().position().y, 10);
    ASSERT_EQ(weaponsOf(*player).weapons.size(), 1u);
    EXPECT_TRUE(weaponsOf(*enemy).weapons.empty());
    // 2.1 s is about 105 steps, just past the two-second wait.
    steps(int(2.1 / 0.02));
    EXPECT_EQ(weaponsOf(*enemy).weapons.size(), 1u);

    // Held by then, it is not offered.
    spawner->DoSpawnWeapon();
    // The flag is set while the wait still runs, as if someone had picked the weapon up. The enemy
    // stays at one weapon while the player, served at the drop, has two.
    spawner->lastWeapon()->getComponent<BK_WeaponAttributes>()->weaponAssigned = true;
    steps(int(2.1 / 0.02));
    EXPECT_EQ(weaponsOf(*enemy).weapons.size(), 1u);
    EXPECT_EQ(weaponsOf(*player).weapons.size(), 2u);
}

} // namespace
} // namespace bk::test
