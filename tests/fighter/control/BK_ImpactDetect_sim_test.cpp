#include <gtest/gtest.h>

#include <string>

#include "fighter/FighterLinks.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/HealthBar.h"
#include "support/FighterFixture.h"
#include "support/LogCapture.h"

namespace bk::test {
namespace {

// Two fighters apart on the ground, started; contacts are handed to the
// detectors directly, at the speed a test names.
class Impact : public FighterFixture {
protected:
    Impact() {
        other = spawnFighter({3, 0, 0}).getComponent<BK_Dependencies>();
        steps(1);
    }

    // Part of fighter `self` touched by part of fighter `by` at speed s.
    static void touch(RigidBody& self, RigidBody& by, float s) {
        Collision c;
        c.object = Handle<SceneObject>(&by.object());
        c.body = Handle<RigidBody>(&by);
        c.relativeVelocity = {s, 0, 0};
        self.object().getComponent<BK_ImpactDetect>()->onContactBegin(c);
    }
    // Both sides of one contact, as the physics reports it.
    static void meet(RigidBody& a, RigidBody& b, float s) {
        touch(a, b, s);
        touch(b, a, s);
    }
    float hp(const BK_Dependencies& d) const { return d.health->playerHealth; }
    // The fighter's own contact speeds: an ordinary hit, a knock-out, a cut.
    float ordinary() const {
        return 0.5f * (state().reactRequiredForce + state().impactRequiredKo);
    }
    float knockOut() const { return state().impactRequiredKo; }
    float sever() const { return deps->dismember->dismemberRequiredForce; }

    BK_Dependencies* other = nullptr;
};

TEST_F(Impact, ChargesByTheStrikersValueForThePartStruck) {
    // Default damage: head 20, body 10, limb 5; hands and feet are in no group.
    const struct {
        const char* what;
        Handle<RigidBody> BK_Player::*mine;
        Handle<RigidBody> BK_Player::*theirs;
        float lostByMe, lostByThem;
    } cases[] = {
        {"fist on head", &BK_Player::handLeftPhysics, &BK_Player::headPhysics, 0, 20},
        {"arm on arm", &BK_Player::armLeftPhysics, &BK_Player::armRightPhysics, 5, 5},
        {"shin on chest", &BK_Player::footRightPhysics, &BK_Player::bodyUpperPhysics, 0, 10},
        {"fist on fist", &BK_Player::handLeftPhysics, &BK_Player::handRightPhysics, 0, 0},
        {"thigh on pelvis", &BK_Player::legLeftPhysics, &BK_Player::rootPhysics, 5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deps->health->playerHealth = other->health->playerHealth = 100;
        meet(*(player().*c.mine), *(other->player.get()->*c.theirs), ordinary());
        EXPECT_FLOAT_EQ(hp(*deps), 100 - c.lostByMe);
        EXPECT_FLOAT_EQ(hp(*other), 100 - c.lostByThem);
        steps(16); // past both health locks
    }
}

TEST_F(Impact, BelowTheReactionSpeedNothingHappens) {
    Vec3 dir = state().impactDir;
    meet(*player().headPhysics, *other->player->headPhysics, 0.99f * state().reactRequiredForce);
    EXPECT_EQ(hp(*deps), 100);
    EXPECT_EQ(hp(*other), 100);
    EXPECT_EQ(state().impactDir, dir);
}

TEST_F(Impact, TheFloorNeverStrikes) {
    // A foot coming down at a run, a head meeting the floor at a knock-out's
    // speed: scenery has no body, and nothing it touches reacts.
    SceneObject& floor = engine.createObject("Floor");
    Vec3 dir = state().impactDir;
    for (RigidBody* part : {player().footLeftPhysics.get(), player().headPhysics.get()}) {
        Collision c;
        c.object = Handle<SceneObject>(&floor);
        c.relativeVelocity = {0, -2 * knockOut(), 0};
        part->object().getComponent<BK_ImpactDetect>()->onContactBegin(c);
    }
    EXPECT_FALSE(state().isKnockedOut);
    EXPECT_EQ(state().impactDir, dir);
}

TEST_F(Impact, AHardHeadHitKnocksTheOwnerOutAndTheStrikerChargesIt) {
    meet(*player().headPhysics, *other->player->handRightPhysics, knockOut());
    EXPECT_TRUE(state().isKnockedOut);
    EXPECT_FALSE(other->state->isKnockedOut);
    // The head's own detector charges nothing; the fist's charges headDamage.
    EXPECT_EQ(hp(*deps), 80);
    EXPECT_EQ(hp(*other), 100);
}

TEST_F(Impact, HeadsMeetingHardKnockBothOutAndCostNeitherAnything) {
    meet(*player().headPhysics, *other->player->headPhysics, knockOut());
    EXPECT_TRUE(state().isKnockedOut);
    EXPECT_TRUE(other->state->isKnockedOut);
    EXPECT_EQ(hp(*deps), 100);
    EXPECT_EQ(hp(*other), 100);
}

TEST_F(Impact, TheHealthLockDropsHitsWithinAThirdOfASecond) {
    RigidBody& head = *other->player->headPhysics;
    touch(*player().handLeftPhysics, head, ordinary());
    steps(14); // 0.28 s: still locked
    touch(*player().handLeftPhysics, head, 0.9f * sever());
    EXPECT_EQ(hp(*other), 80);
    steps(2); // 0.32 s
    touch(*player().handLeftPhysics, head, ordinary());
    EXPECT_EQ(hp(*other), 60);
}

TEST_F(Impact, AnExtremeContactSeversTheStruckPartWithoutCharging) {
    BK_Dismemberment& cut = *other->dismember;
    meet(*player().handLeftPhysics, *other->player->armLeftPhysics, sever());
    EXPECT_EQ(cut.cutsAsked(BK_Dismemberment::ArmLeft), 1);
    EXPECT_FALSE(other->player->armLeftJoint->connectedBody);
    // The fist was cut off too: both sides of a contact that hard take step one.
    EXPECT_EQ(deps->dismember->cutsAsked(BK_Dismemberment::HandLeft), 1);
    EXPECT_EQ(hp(*other), 100);
    // A part that came off feels no more contacts: its detector is gone.
    steps(1);
    EXPECT_EQ(other->player->armLeftPhysics->object().getComponent<BK_ImpactDetect>(), nullptr);
    // Without an enabled dismemberment there is no severing at all.
    cut.setEnabled(false);
    touch(*other->player->headPhysics, *player().handRightPhysics, 1.5f * sever());
    EXPECT_EQ(cut.cutsAsked(BK_Dismemberment::Head), 0);
    EXPECT_TRUE(other->player->headJoint->connectedBody);
}

TEST_F(Impact, ALowFighterMayLoseTheTouchedPartOnAnyReachingHit) {
    // Without a bar the maximum stays 0: only at 0 or below is it low.
    LogCapture quiet; // each check logs its threshold
    int cuts = 0, hits = 0;
    for (; hits < 400; ++hits) {
        other->health->playerHealth = 0; // low, whatever the last charge
        // A hand touched: no charge, the roll still comes.
        touch(*player().headPhysics, *other->player->handLeftPhysics, ordinary());
        if (other->dismember->cutsAsked(BK_Dismemberment::HandLeft) == 0) continue;
        // The hand is off for good: the next roll needs a whole fighter.
        ++cuts;
        engine.destroy(other->object());
        // Each on fresh ground: the cut hands stay where they fell, and one
        // landing on them would be struck by them as well.
        other = spawnFighter({3.0f + 2.0f * float(cuts), 0, 0}).getComponent<BK_Dependencies>();
        steps(1);
    }
    double share = double(cuts) / hits;
    EXPECT_GT(share, 0.10);
    EXPECT_LT(share, 0.22); // 16 in 101
}

TEST(HealthBarless, CheckDismeberModeLogsItsThresholdAsAPlainNumber) {
    Engine engine;
    SceneObject& o = engine.createObject("Health");
    BK_Health& h = o.addComponent<BK_Health>();
    LogCapture log;
    h.maxHealh = 75;
    h.playerHealth = 7.5f;
    EXPECT_TRUE(h.CheckDismeberMode());
    h.playerHealth = 7.6f;
    EXPECT_FALSE(h.CheckDismeberMode());
    h.maxHealh = 100;
    h.CheckDismeberMode();
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "health: 7.5");
    EXPECT_EQ(log.lines[2], "health: 10");
}

TEST_F(Impact, TheBarShowsClampedHitPointsAndStatsReinitialiseIt) {
    SceneObject& barObject = engine.createObject("Bar");
    HealthBar& bar = barObject.addComponent<HealthBar>();
    BK_Health& h = *deps->health;
    h.healthUI = &bar;
    h.ReinitHp(20);
    EXPECT_EQ(h.maxHealh, 120);
    EXPECT_EQ(bar.maxValue(), 120);
    h.CutHp(4);
    EXPECT_EQ(h.playerHealth, 30);
    EXPECT_EQ(h.maxHealh, 30);
    h.ReduceHealth(45);
    EXPECT_EQ(h.playerHealth, -15);
    EXPECT_EQ(bar.value(), 0);
}

TEST_F(Impact, DeathGoesLimpForGoodAndAsksForTheResultOnce) {
    int wins = 0, losses = 0;
    FighterLinks::of(engine).setResults([&] { ++wins; }, [&] { ++losses; });
    other->inputs->simpleAI = true;
    other->health->ReduceHealth(100);
    deps->health->ReduceHealth(150);
    steps(30);
    FighterLinks::of(engine).setResults({}, {});
    EXPECT_FALSE(other->state->isAlive);
    EXPECT_FALSE(state().isAlive);
    EXPECT_TRUE(state().isKnockedOut);
    EXPECT_EQ(player().rootJoint->slerpDrive.spring, 0);
    // The opponent's death is a win, the player's a loss; each asked once.
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 1);
}

} // namespace
} // namespace bk::test
