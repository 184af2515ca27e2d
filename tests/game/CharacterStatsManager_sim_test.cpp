/*
 * Checks how a fighter's hit points, damage and side come out of its stat set, the saved levels
 * and the stage. spawn() instantiates a fighter wired to the fixture's health bar, and start()
 * runs the step in which the values are worked out, so levels and stage must be saved before
 * start(). A starting weapon is taken up later still, once the fighter stands on the ground. The
 * last test needs no engine and covers the reading of colours from hex text.
 */
#include "game/CharacterStatsManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "content/FighterTemplate.h"
#include "content/WeaponCatalog.h"
#include "content/WeaponTemplate.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_OutOfBounds.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "game/SaveManager.h"
#include "platform/scene/Layers.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/HealthBar.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

class CharacterStatsTest : public PhysicsFixture {
protected:
    CharacterStatsTest() {
        KeyValueStore::useInMemory(engine);
        bar = &engine.createObject("Bar").addComponent<HealthBar>();
    }

    SaveManager& save() { return *SaveManager::GetInstance(engine); }

    // A fighter of the shipped template carrying the stats manager; the
    // match's flag, when asked, is set after creation as the match sets it.
    BK_Dependencies& spawn(std::vector<CharacterStats> stats, bool enemy,
                           bool enemyInTemplate = false, const Vec3& at = Vec3(0)) {
        // The role only picks the base template; whether the stats manager treats the fighter as
        // an enemy hangs on its own isEnemy flag.
        Template base = FighterTemplate::make({}, enemy ? FighterTemplate::Role::Opponent
                                                        : FighterTemplate::Role::Player);
        // A local copy of the pointer, so the lambda captures the bar itself and not the fixture
        // through this.
        HealthBar* b = bar;
        SceneObject& top = engine.instantiate(
            [=](SceneObject& o) {
                // The base template runs first, because the lines below look up components that it
                // adds.
                base(o);
                auto& c = o.addComponent<CharacterStatsManager>();
                c.characterStats = stats;
                c.dependencies = o.getComponent<BK_Dependencies>();
                c.hpColor = b;
                c.isEnemy = enemyInTemplate;
                o.getComponent<BK_Health>()->healthUI = b;
            },
            at, kIdentity);
        stats_ = top.getComponent<CharacterStatsManager>();
        if (enemy) stats_->isEnemy = true;
        return *top.getComponent<BK_Dependencies>();
    }

    // Runs the second creation step.
    void start() { steps(1); }

    // spawn() wires up whichever bar this points to at the time, so a test can swap it before
    // spawning another fighter.
    HealthBar* bar = nullptr;
    // Belongs to the fighter spawned last; each spawn() overwrites it.
    CharacterStatsManager* stats_ = nullptr;
};

struct Expected {
    float hp, head, body, limb;
};

void expectValues(BK_Dependencies& d, const Expected& e) {
    EXPECT_NEAR(d.health->playerHealth, e.hp, 1e-3f);
    EXPECT_NEAR(d.controller->headDamage, e.head, 1e-4f);
    EXPECT_NEAR(d.controller->bodyDamage, e.body, 1e-4f);
    EXPECT_NEAR(d.controller->limbDamage, e.limb, 1e-4f);
}

TEST_F(CharacterStatsTest, APlayerAtLevelZeroWithoutBonusesKeepsTheTemplatesValues) {
    BK_Dependencies& d = spawn({CharacterStats{}}, false);
    start();
    expectValues(d, {100, 20, 10, 5});
    EXPECT_EQ(d.health->maxHealh, 100);
    EXPECT_EQ(bar->maxValue(), 100);
}

// With a template of 100 hit points and 20, 10 and 5 damage, level 50 adds half of each: 100 + 50
// + 7 = 157, head 20 + 10 + 2 = 32, body 10 + 5 + 2 = 17, limb 5 + 2.5 + 2 = 9.5. The bonuses are
// not scaled by the level.
TEST_F(CharacterStatsTest, ThePlayersLevelAddsAPercentOfTheBasePerLevelOnTopOfTheBonuses) {
    save().SetPlayerLevel(50);
    save().SetEnemyLevel(90); // the enemies' level is not the player's
    CharacterStats s;
    s.bonusDmg = 2;
    s.bonusHp = 7;
    BK_Dependencies& d = spawn({s}, false);
    start();
    expectValues(d, {157, 32, 17, 9.5f});
    // The bar starts full at the new total.
    EXPECT_EQ(bar->maxValue(), 157);
    EXPECT_EQ(bar->value(), 157);
    EXPECT_EQ(d.health->maxHealh, 157);
}

TEST_F(CharacterStatsTest, EnemiesAreEasedByTheStageAndBossesLoseHitPoints) {
    struct Case {
        float stage, enemyLevel;
        Expected e;
    };
    // Damage is halved in the cases up to stage 25, divided by 1.5 from 26 to 75 and whole from
    // 76. Hit points drop only in the cases at multiples of five: by 2 at 5 and 25, by 1.5 at 35,
    // by 1.3 at 60 and 75, and not at all at 80. In the last case level 20 comes in before the
    // easing: 100 * 1.2 = 120 hit points, and 20 * 1.2 / 2 = 12 for the head.
    for (Case c : {
             Case{3, 0, {100, 10, 5, 2.5f}},
             Case{5, 0, {50, 10, 5, 2.5f}},
             Case{25, 0, {50, 10, 5, 2.5f}},
             Case{26, 0, {100, 20 / 1.5f, 10 / 1.5f, 5 / 1.5f}},
             Case{35, 0, {100 / 1.5f, 20 / 1.5f, 10 / 1.5f, 5 / 1.5f}},
             Case{60, 0, {100 / 1.3f, 20 / 1.5f, 10 / 1.5f, 5 / 1.5f}},
             Case{75, 0, {100 / 1.3f, 20 / 1.5f, 10 / 1.5f, 5 / 1.5f}},
             Case{76, 0, {100, 20, 10, 5}},
             Case{80, 0, {100, 20, 10, 5}},
             Case{7, 20, {120, 12, 6, 3}},
         }) {
        SCOPED_TRACE("stage " + std::to_string(int(c.stage)));
        KeyValueStore::useInMemory(engine);
        save().SetStage(c.stage);
        save().SetEnemyLevel(c.enemyLevel);
        save().SetPlayerLevel(40); // the player's level is not the enemies'
        BK_Dependencies& d = spawn({CharacterStats{}}, true);
        start();
        expectValues(d, c.e);
        EXPECT_NEAR(bar->maxValue(), c.e.hp, 1e-3f);
        // The next case spawns at the same spot, so this fighter is removed and a step run first.
        engine.destroy(d.object());
        steps(1);
    }
}

TEST_F(CharacterStatsTest, AnEnemyIsMadeAnOpponentWithARedBarAndNoCamera) {
    BK_Dependencies& d = spawn({CharacterStats{}}, true);
    // The match's flag comes after the creation step: nothing changed yet.
    EXPECT_EQ(d.object().tag, "Player");
    start();
    EXPECT_EQ(d.object().tag, "Enemy");
    EXPECT_EQ(d.player->rootPhysics->object().tag, "Enemy");
    EXPECT_EQ(d.object().layer, engine.layers.nameToLayer("Brawlkin (Other)"));
    EXPECT_TRUE(d.inputs->simpleAI);
    EXPECT_FALSE(d.playerCamera->enabled());
    EXPECT_FALSE(d.outOfBound->cameraFollowsThisPlayer);
    EXPECT_FALSE(d.outOfBound->instantCameraUpdate);
    EXPECT_EQ(bar->fillColor, Vec4(1, 0, 22 / 255.0f, 1));

    // The player's fighter keeps all of it.
    HealthBar& own = engine.createObject("Own Bar").addComponent<HealthBar>();
    // Read before the player is spawned on this bar, so the last check can tell that its colour
    // was left alone.
    Vec4 green = own.fillColor;
    bar = &own;
    // Set three units aside, since the enemy from above is still at the origin.
    BK_Dependencies& p = spawn({CharacterStats{}}, false, false, {3, 0, 0});
    start();
    EXPECT_EQ(p.object().tag, "Player");
    EXPECT_FALSE(p.inputs->simpleAI);
    EXPECT_TRUE(p.playerCamera->enabled());
    EXPECT_TRUE(p.outOfBound->cameraFollowsThisPlayer);
    EXPECT_EQ(own.fillColor, green);
}

// Here the flag is set inside the template, so it is already there during creation, and tag and
// layer change without waiting for start().
TEST_F(CharacterStatsTest, ATemplateThatIsAnEnemyAlreadyIsTaggedAtCreation) {
    BK_Dependencies& d = spawn({CharacterStats{}}, false, true);
    EXPECT_EQ(d.object().tag, "Enemy");
    EXPECT_EQ(d.player->rootPhysics->object().tag, "Enemy");
    EXPECT_EQ(d.object().layer, engine.layers.nameToLayer("Brawlkin (Other)"));
    EXPECT_FALSE(d.inputs->simpleAI); // the rest waits for the second step
    start();
    EXPECT_TRUE(d.inputs->simpleAI);
}

TEST_F(CharacterStatsTest, OneOfTheStatSetsIsChosen) {
    CharacterStats a, b;
    a.bonusHp = 10;
    b.bonusHp = 30;
    bool seen[2] = {false, false};
    for (int i = 0; i < 12; ++i) {
        // The fighters stay in the engine for the whole loop, so each one gets its own place, two
        // units from the last.
        BK_Dependencies& d = spawn({a, b}, false, false, {float(i) * 2, 0, 0});
        start();
        int k = stats_->chosenStats();
        ASSERT_TRUE(k == 0 || k == 1);
        seen[k] = true;
        EXPECT_EQ(d.health->playerHealth, k == 0 ? 110 : 130);
    }
    // Relies on both sets turning up within twelve spawns. Were the picks even and independent,
    // all twelve would agree once in 2048 runs.
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(CharacterStatsTest, TheWeaponStepComesOnceTheFighterFirstStands) {
    BK_Dependencies& d = spawn({CharacterStats{}}, false, false, {0, 1.5f, 0});
    start();
    EXPECT_FALSE(d.state->isGrounded);
    EXPECT_FALSE(stats_->equipped());
    // Ends at the first step that finds the fighter grounded; the limit of 100 keeps a fighter
    // that never lands from hanging the test.
    for (int i = 0; i < 100 && !d.state->isGrounded; ++i) steps(1);
    ASSERT_TRUE(d.state->isGrounded);
    steps(1);
    EXPECT_TRUE(stats_->equipped());
}

TEST_F(CharacterStatsTest, TheStartingWeaponIsScaledByLevelAndTakenUpOnceStanding) {
    save().SetPlayerLevel(50);
    CharacterStats s;
    s.bonusDmg = 2;
    s.starterWeapon = WeaponTemplate::make("Club");
    BK_Dependencies& d = spawn({s}, false, false, {0, 1.5f, 0});
    // Taken before start(), which raises the controller's damage by level and bonus; the weapon's
    // share is reckoned from these unraised values.
    const float dh = d.controller->headDamage, db = d.controller->bodyDamage,
                dl = d.controller->limbDamage;
    start();
    ASSERT_EQ(d.weapons->weapons.size(), 1u);
    SceneObject* w = d.weapons->weapons.front().get();
    ASSERT_TRUE(w);
    const auto& club = *WeaponCatalog::assets().find("Club");
    auto& a = *w->getComponent<BK_WeaponAttributes>();
    // At level 50 the weapon gains half the fighter's own damage plus the bonus: 0.5 * 20 + 2 = 12
    // for the head, 7 for the body and 4.5 for the limbs.
    EXPECT_FLOAT_EQ(a.headHitDamage, club.hit.head + 0.5f * dh + 2);
    EXPECT_FLOAT_EQ(a.bodyHitDamage, club.hit.body + 0.5f * db + 2);
    EXPECT_FLOAT_EQ(a.limbHitDamage, club.hit.limb + 0.5f * dl + 2);
    // Made high above the arena: far out of reach, but taken all the same.
    EXPECT_GT(w->transform().position().y, 40);
    for (int i = 0; i < 100 && !d.state->isGrounded; ++i) steps(1);
    steps(3);
    EXPECT_TRUE(a.weaponAssigned);
    EXPECT_TRUE(d.weapons->weaponAssignedLeft || d.weapons->weaponAssignedRight);
}

// Each pair is a channel over 255, so 16 gives 22 / 255 and an alpha of 80 gives 128 / 255.
// Without a full fourth pair alpha is 1. A space before a digit is skipped, so " F" reads as 15.
TEST(CharacterStatsManagerFromHex, ReadsPairsOfHexDigitsWithAnOptionalAlpha) {
    struct Case {
        const char* text;
        Vec4 color;
    };
    for (Case c :
         {Case{"FF0016", {1, 0, 22 / 255.0f, 1}}, Case{"00ff0080", {0, 1, 0, 128 / 255.0f}},
          Case{"FF00167", {1, 0, 22 / 255.0f, 1}}, // a seventh character is ignored
          Case{" F0A0B", {15 / 255.0f, 10 / 255.0f, 11 / 255.0f, 1}}}) {
        SCOPED_TRACE(c.text);
        Vec4 got = CharacterStatsManager::FromHex(c.text);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.color[i], 1e-6f);
    }
    // Caught by hand because the wording of the message is checked too, not just the type.
    try {
        CharacterStatsManager::FromHex("FF001");
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Needs a string with a length of at least 6");
    }
    // Long enough, but a pair holding a character that is no hex digit is refused; a leading # is
    // not stripped.
    EXPECT_THROW(CharacterStatsManager::FromHex("FF0G16"), std::invalid_argument);
    EXPECT_THROW(CharacterStatsManager::FromHex("#FF0016"), std::invalid_argument);
}

} // namespace
} // namespace bk::test
