/*
 * Exercises how a fighter picks up, holds, fires and loses weapons, with input flags and
 * simulation steps in place of a player. A request takes the nearest candidate in range into an
 * empty hand, or drops what the hand already holds; the hand's holder then takes its body, attack
 * point and force from the weapon, or from the bare hand again. Death, a cut arm or hand, and a
 * spent weapon also empty the hand. The shooting fixtures add an opponent to aim at and a
 * container that collects hit effects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/WeaponTemplate.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "fighter/weapons/BK_WeaponHolder.h"
#include "fighter/weapons/Bullet.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "support/WeaponFixture.h"

namespace bk::test {
namespace {

using BK_WeaponsTest = WeaponFixture;

// The reach is 3 m inclusive. The prompt doubles as a sign of range: it stays hidden while the
// only weapon lies a millimetre too far.
TEST_F(BK_WeaponsTest, AWeaponExactlyInRangeIsPickedUpOneAHairFartherIsNot) {
    SceneObject& far = weapon("Club", root() + Vec3(3.001f, 0, 0));
    SceneObject& prompt = engine.createObject("Prompt");
    weapons().indicator = &prompt.transform();
    requestLeft();
    EXPECT_FALSE(weapons().weaponAssignedLeft);
    EXPECT_FALSE(prompt.activeSelf());
    // The far club is taken off the candidate list before it is destroyed, so the second half
    // starts with an empty list and the exact one is alone in it.
    weapons().weapons.clear();
    engine.destroy(far);

    SceneObject& exact = weapon("Club", root() + Vec3(3, 0, 0));
    requestLeft();
    EXPECT_TRUE(weapons().weaponAssignedLeft);
    EXPECT_TRUE(attrs(exact).weaponAssigned);
    EXPECT_EQ(attrs(exact).owner.get(), deps);
    EXPECT_TRUE(weapons().weapons.empty()) << "a picked-up weapon stays a candidate";
    // The argument selects the hand, false for left and true for right, as in the other calls here
    // that take one.
    EXPECT_EQ(weapons().heldWeapon(false), &attrs(exact));
    EXPECT_EQ(exact.transform().parent(), &weapons().equipLeft->transform());
}

// Both lie exactly 2 m away, so distance cannot decide; a later candidate has to be strictly
// nearer to replace an earlier one.
TEST_F(BK_WeaponsTest, OfTwoAtTheSameDistanceTheEarlierCandidateIsChosen) {
    SceneObject& first = weapon("Sword", root() + Vec3(0, 0, 2));
    SceneObject& second = weapon("Club", root() + Vec3(0, 0, -2));
    requestLeft();
    EXPECT_TRUE(attrs(first).weaponAssigned);
    EXPECT_FALSE(attrs(second).weaponAssigned);
}

TEST_F(BK_WeaponsTest, AHeldWeaponHangsOnTheHandAndMovesTheHolder) {
    SceneObject& w = weapon("Sword", root() + Vec3(1, 0, 0));
    requestLeft();
    BK_WeaponHolder& holder = *weapons().equipLeft;
    BK_WeaponAttributes& a = attrs(w);
    // While the weapon is held, the holder moves the weapon's body and uses its attack point and
    // force in place of the hand's own.
    EXPECT_EQ(holder.weaponPhysics.get(), a.weaponPhysics.get());
    EXPECT_EQ(holder.attackPoint.get(), a.attackPoint.get());
    EXPECT_EQ(holder.attackForce, a.attackForce);
    const ConfigurableJoint& j = *weapons().weaponLeftJoint;
    EXPECT_EQ(j.connectedBody.get(), player().handLeftPhysics.get());
    // With all six axes locked, the weapon can neither slide nor turn in the fist.
    for (JointMotion m :
         {j.xMotion, j.yMotion, j.zMotion, j.angularXMotion, j.angularYMotion, j.angularZMotion})
        EXPECT_EQ(m, JointMotion::Locked);
    // Held, it lies on no handle; it strikes only while a punch is wound up.
    for (auto& c : a.weaponHandleColliders) EXPECT_FALSE(c->enabled());
    for (auto& c : a.activeCollider) EXPECT_FALSE(c->enabled());
    // Holding the key winds up the punch and makes the striking parts solid. Letting go swings,
    // and 15 steps later, 0.3 s, they must be off again.
    inputs().keyPunchLeft_Input = true;
    steps(5);
    for (auto& c : a.activeCollider) EXPECT_TRUE(c->enabled());
    inputs().keyPunchLeft_Input = false;
    steps(15);
    for (auto& c : a.activeCollider) EXPECT_FALSE(c->enabled());
    // The weapon stays in the fist through the swing.
    auto anchors = j.worldAnchors();
    ASSERT_TRUE(anchors);
    // The gap between the joint's two anchors shows how far the swing has pulled the weapon out of
    // the hand; 3 cm is the limit.
    EXPECT_LT(glm::distance(anchors->onBody, anchors->onConnected), 0.03f);
}

TEST_F(BK_WeaponsTest, ARequestWithAWeaponInHandDropsAndDestroysIt) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    Handle<SceneObject> held(&w);
    // The same request that picked the club up now drops it, because the hand is full.
    requestLeft();
    EXPECT_FALSE(weapons().weaponAssignedLeft);
    EXPECT_FALSE(held) << "a dropped weapon is destroyed";
    BK_WeaponHolder& holder = *weapons().equipLeft;
    // Once empty, the holder has to point back at the hand's body with the fighter's punch force,
    // or it would go on using a destroyed weapon.
    EXPECT_EQ(holder.weaponPhysics.get(), player().handLeftPhysics.get());
    EXPECT_EQ(holder.attackForce, controller().punchForce);
}

TEST_F(BK_WeaponsTest, ARequestWhileAimingAGunKeepsIt) {
    weapon("Pistol", root() + Vec3(1, 0, 0));
    requestLeft();
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    EXPECT_TRUE(weapons().isGun);
    inputs().mouseLeft_input = true;
    steps(2);
    // Aiming must really be on before the next request, which would otherwise drop the pistol as
    // it drops any held weapon.
    ASSERT_TRUE(weapons().shootingLeft);
    requestLeft();
    EXPECT_TRUE(weapons().weaponAssignedLeft);
    inputs().mouseLeft_input = false;
    steps(1);
    EXPECT_FALSE(weapons().shootingLeft);
    // Aiming changes the arm's drive, so letting go of the button has to bring the spring back to
    // its recorded value.
    EXPECT_EQ(player().armLeftJoint->slerpDrive.spring, player().armLeftJointDrive.spring);
}

TEST_F(BK_WeaponsTest, DeathDropsEveryWeaponAndEndsPickingUp) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    Handle<SceneObject> held(&w);
    deps->health->playerHealth = 0;
    // Health at zero is noticed while stepping, and the hand is emptied in the same two steps.
    steps(2);
    EXPECT_FALSE(weapons().weaponAssignedLeft);
    EXPECT_FALSE(held);
    // Well within reach, so the refusal can only come from the fighter being dead.
    weapon("Sword", root() + Vec3(1, 0, 0));
    requestLeft();
    EXPECT_FALSE(weapons().weaponAssignedLeft || weapons().weaponAssignedRight);
}

TEST_F(BK_WeaponsTest, EquipNowTakesTheNearestWhateverItsDistanceAndNothingFromNone) {
    // Called first with no candidate at all: nothing may be assigned to either hand.
    weapons().EquipWeaponNow();
    steps(2);
    EXPECT_FALSE(weapons().weaponAssignedLeft || weapons().weaponAssignedRight);
    // Ten times the reach of an ordinary request, yet EquipWeaponNow() takes it, in whichever
    // hand.
    SceneObject& w = weapon("Axe", root() + Vec3(30, 0, 0));
    weapons().EquipWeaponNow();
    steps(2);
    EXPECT_TRUE(weapons().weaponAssignedLeft || weapons().weaponAssignedRight);
    EXPECT_TRUE(attrs(w).weaponAssigned);
}

TEST_F(BK_WeaponsTest, AHandWaitingToAttachTakesNoSecondWeapon) {
    SceneObject& a = weapon("Club", root() + Vec3(1, 0, 0));
    SceneObject& b = weapon("Sword", root() + Vec3(1.5f, 0, 0));
    inputs().keyEquipLeft_Input = true;
    // The first step chooses the club and leaves the attach pending. The request is kept up for
    // one more step, where the sword must not be taken as well.
    steps(1);
    EXPECT_TRUE(weapons().attachPending(false));
    steps(1); // the request is still up on the attach's own frame
    inputs().keyEquipLeft_Input = false;
    steps(2);
    EXPECT_TRUE(attrs(a).weaponAssigned);
    EXPECT_FALSE(attrs(b).weaponAssigned);
    // The club has left the candidate list and the sword is still on it.
    EXPECT_EQ(weapons().weapons.size(), 1u);
}

TEST_F(BK_WeaponsTest, ASeveredArmDropsItsWeaponAndTakesNoOther) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    Handle<SceneObject> held(&w);
    // Cuts the joint through the fixture's helper, without going through BK_Dismemberment; the
    // tests that follow use the real cut.
    sever(*player().armLeftJoint, player().armLeftJointDrive);
    steps(1);
    EXPECT_FALSE(held);
    EXPECT_TRUE(weapons().severedHand(false));
    weapon("Sword", root() + Vec3(1, 0, 0));
    requestLeft();
    EXPECT_FALSE(weapons().weaponAssignedLeft);
    // The sword the left hand could not take still lies there, and the right hand picks it up.
    request(true);
    EXPECT_TRUE(weapons().weaponAssignedRight) << "the other hand still picks up";
    EXPECT_FALSE(weapons().severedHand(true));
}

// The real cut, as an opponent's blade makes it: the weapon in the hand that
// comes off is let go of at once, the hand's holder is the bare hand again,
// and the other hand keeps what it holds.
struct CutCase {
    // The name of the body object to cut, matched against partBodies().
    const char* part;
    // The hand that comes off with the part, and so the one that must let go.
    bool right;
};

class WeaponInACutHand : public WeaponFixture, public ::testing::WithParamInterface<CutCase> {};

// Runs for an arm and a hand on each side, because cutting the arm has to free a weapon held in
// the hand further along it.
TEST_P(WeaponInACutHand, IsLetGoOfWithTheCut) {
    const CutCase& c = GetParam();
    SceneObject& sword = weapon("Sword", root() + Vec3(1, 0, 0));
    request(c.right);
    // Made only after the sword has been picked up, so the other hand's request finds just the
    // club.
    weapon("Club", root() + Vec3(1, 0, 0));
    request(!c.right);
    ASSERT_TRUE(weapons().weaponAssignedLeft && weapons().weaponAssignedRight);
    ASSERT_EQ(weapons().heldWeapon(c.right), &attrs(sword));
    Handle<SceneObject> held(&sword);

    BK_Dependencies& other = opponent(root() + Vec3(0, 0, 3));
    SceneObject& blade =
        engine.instantiate(WeaponTemplate::make("Sword"), root() + Vec3(0, 0, 2), kIdentity);
    RigidBody* part = nullptr;
    for (RigidBody* b : player().partBodies())
        if (b->object().name == c.part) part = b;
    ASSERT_TRUE(part);
    // An owner is needed because a weapon that was never held does nothing on contact, and it must
    // be another fighter because a weapon does not strike its own holder.
    attrs(blade).owner = other;
    // The exact threshold is enough for a cut.
    attrs(blade).onContactBegin(contactWith(*part, attrs(blade).impactRequiredDamage));
    ASSERT_GT(deps->dismember->partsLost(), 0) << "not cut";
    steps(1);

    EXPECT_FALSE(c.right ? weapons().weaponAssignedRight : weapons().weaponAssignedLeft);
    EXPECT_EQ(weapons().heldWeapon(c.right), nullptr);
    EXPECT_FALSE(held) << "the sword went off with the piece";
    BK_WeaponHolder& holder = c.right ? *weapons().equipRight : *weapons().equipLeft;
    RigidBody& hand = c.right ? *player().handRightPhysics : *player().handLeftPhysics;
    EXPECT_EQ(holder.weaponPhysics.get(), &hand);
    // The bare hand strikes from the holder's own transform.
    EXPECT_EQ(holder.attackPoint.get(), &holder.transform());
    EXPECT_EQ(holder.attackForce, controller().punchForce);
    EXPECT_TRUE(weapons().severedHand(c.right));
    ASSERT_NE(weapons().heldWeapon(!c.right), nullptr);
    EXPECT_EQ(weapons().heldWeapon(!c.right)->object().name, "Club");
    EXPECT_FALSE(weapons().severedHand(!c.right));
}

INSTANTIATE_TEST_SUITE_P(EachArmAndHand, WeaponInACutHand,
                         ::testing::Values(CutCase{"Arm_Left", false}, CutCase{"Hand_Left", false},
                                           CutCase{"Arm_Right", true}, CutCase{"Hand_Right", true}),
                         [](const auto& info) {
                             std::string n = info.param.part;
                             // Underscores are dropped to keep the generated test names plain, so
                             // Arm_Left gives ArmLeft; the four results must differ, as test names
                             // have to be unique.
                             n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
                             return n;
                         });

TEST_F(BK_WeaponsTest, CutWhileKnockedOutTheHandLetsGoOfItsWeaponOnceTheFighterIsUp) {
    SceneObject& sword = weapon("Sword", root() + Vec3(1, 0, 0));
    requestLeft();
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    Handle<SceneObject> held(&sword);
    // The knock-out comes before the cut, which puts off the letting go: the sword is still in
    // hand a step later and goes only after the fighter is up.
    state().KnockedOut();
    deps->dismember->ArmLeftSever();
    steps(1);
    EXPECT_TRUE(held) << "let go while down";
    int up = 0;
    // Bounded at 500 steps, or 10 s, so a fighter that never gets up fails the assertion below and
    // does not hang the test.
    while (state().isKnockedOut && up < 500) {
        steps(1);
        ++up;
    }
    ASSERT_FALSE(state().isKnockedOut);
    steps(1);
    EXPECT_FALSE(held) << "still held " << up << " steps after the cut";
    EXPECT_FALSE(weapons().weaponAssignedLeft);
}

TEST_F(BK_WeaponsTest, APinnedWeaponIsFreedBeforeItIsMoved) {
    SceneObject& w = weapon("Spear", root() + Vec3(1, 0, 0));
    // A handle, because the joint may be destroyed by the pick-up and must then read as null.
    Handle<FixedJoint> pin(&w.addComponent<FixedJoint>());
    steps(1);
    // A single step with the request up is the pick-up itself; the weapon is attached in the steps
    // after it.
    inputs().keyEquipLeft_Input = true;
    steps(1);
    inputs().keyEquipLeft_Input = false;
    // Freed at the pick-up itself: let go (break force 0) or already gone.
    if (FixedJoint* p = pin.get()) {
        EXPECT_EQ(p->breakForce, 0) << "freed at the pick-up itself";
    }
    steps(2);
    // By now the pin is gone altogether. Had it stayed, the weapon would be tied to its old place
    // and to the hand at once.
    EXPECT_EQ(w.getComponent<FixedJoint>(), nullptr);
    EXPECT_TRUE(weapons().weaponAssignedLeft);
}

TEST_F(BK_WeaponsTest, DroppingOneOfTwoGunsLeavesTheCrossHairButClearsIsGun) {
    SceneObject& cross = engine.createObject("Cross");
    weapons().crossHair = &cross.transform();
    weapon("Pistol", root() + Vec3(1, 0, 0));
    requestLeft();
    weapon("Pistol", root() + Vec3(1, 0, 0));
    request(true);
    ASSERT_TRUE(weapons().weaponAssignedLeft && weapons().weaponAssignedRight);
    weapons().DropWeaponLeft();
    // The cross-hair depends on whether either hand still holds a gun, whereas isGun is cleared by
    // the first drop even with the second pistol in hand.
    EXPECT_TRUE(cross.activeSelf());
    EXPECT_FALSE(weapons().isGun);
    weapons().DropWeaponRight();
    EXPECT_FALSE(cross.activeSelf());
}

// Shots at a second fighter standing 4 m in front.
class Shooting : public WeaponFixture {
protected:
    Shooting() : target(&opponent({0, 0, 4})) {
        // Makes the two fighters follow one another, which gives the shooter its aim.
        trackEachOther(*deps, *target);
        effects = &engine.createObject("Effects");
        state().particleContainer = &effects->transform();
    }
    // Expects an empty left hand: with something in it, the request would drop that and not pick
    // up the new weapon.
    BK_WeaponAttributes& armWith(const char* name) {
        SceneObject& w = weapon(name, root() + Vec3(0.5f, 0, 0));
        requestLeft();
        return attrs(w);
    }
    // Looks at the container's direct children only, so it counts effects that still exist at that
    // moment.
    int effectsNamed(const std::string& name) const {
        int n = 0;
        for (Transform* t : effects->transform().children()) n += t->object().name == name;
        return n;
    }
    // Shots fired over the frames, counted as the lock goes up.
    int fire(int frames) {
        // A shot is a change of the lock from down to up between two steps. The starting state is
        // sampled first, so a lock already up is not counted, and the trigger is still held on
        // return.
        int shots = 0;
        bool was = weapons().shotLocked(false);
        inputs().mouseLeft_input = true;
        for (int i = 0; i < frames; ++i) {
            steps(1);
            bool now = weapons().shotLocked(false);
            shots += now && !was;
            was = now;
        }
        return shots;
    }
    BK_Dependencies* target;
    SceneObject* effects = nullptr;
};

TEST_F(Shooting, AGunFiresAtMostFourShotsASecond) {
    BK_WeaponAttributes& gun = armWith("Pistol");
    ASSERT_EQ(gun.fireRate, 0.25f);
    gun.hitCount = 1000; // not spent on the way
    // 100 steps are 2 s, and one shot each 0.25 s allows 8 at most. Seven is accepted because the
    // hand has to be raised before the first.
    const int shots = fire(100);
    EXPECT_GE(shots, 7);
    EXPECT_LE(shots, 8);
    EXPECT_TRUE(weapons().shootingLeft);
}

TEST_F(Shooting, AMissCostsNothing) {
    BK_WeaponAttributes& gun = armWith("Pistol");
    // The target steps far aside; the shots go at open sky.
    target->transform().setPosition({60, 0, 0});
    SceneObject& sky = engine.createObject("Sky");
    sky.transform().setPosition({0, 30, 300});
    // Replaces the list of things to aim at, so the shots go to a point high and far away and not
    // to the target.
    controller().headTrackContainer = {&sky.transform()};
    EXPECT_GE(fire(20), 1);
    EXPECT_EQ(gun.hitCount, 3);
    EXPECT_EQ(effectsNamed("Hit Object") + effectsNamed("Hit Player"), 0);
    // The lock still comes off after the fire rate.
    inputs().mouseLeft_input = false;
    // 0.25 / 0.02 is 12.5, cut to 12, and the two extra steps carry it past the full rate.
    steps(int(gun.fireRate / dt()) + 2);
    EXPECT_FALSE(weapons().shotLocked(false));
}

TEST_F(Shooting, EveryHitOnTheOpponentCostsTheGunOneAndThreeSpendIt) {
    BK_WeaponAttributes& gun = armWith("Pistol");
    // The gun is destroyed when spent, so a handle is kept and the reference is not used after
    // firing.
    Handle<BK_WeaponAttributes> held(&gun);
    const float hp = target->health->playerHealth;
    fire(150);
    EXPECT_FALSE(held) << "the gun was not spent";
    EXPECT_FALSE(weapons().weaponAssignedLeft);
    EXPECT_LT(target->health->playerHealth, hp);
}

// The shooter stands at the ground's edge facing out; the target hangs beyond
// it by its held pelvis, lowered until its head is level with the aimed muzzle.
class HeadShot : public WeaponFixture {
protected:
    // Standing at the edge with the target beyond it leaves room to lower the target without the
    // ground in the way.
    HeadShot() : WeaponFixture({0, 0, 18}), target(&opponent({0, 0, 22})) {
        trackEachOther(*deps, *target);
        effects = &engine.createObject("Effects");
        state().particleContainer = &effects->transform();
    }
    BK_Dependencies* target;
    SceneObject* effects = nullptr;
};

TEST_F(HeadShot, ItsEffectShowsOnlyWhenTheFighterLives) {
    // Both cases use the same two fighters. The count covers the container's present children, so
    // the effects of the living case must be gone before the killing case is counted.
    for (bool dies : {false, true}) {
        SCOPED_TRACE(dies ? "kills" : "lives");
        SceneObject& w = weapon("Pistol", root() + Vec3(0.5f, 0, 0));
        requestLeft();
        BK_WeaponAttributes& gun = attrs(w);
        // Far more hits than the test can use, so the gun is not spent partway.
        gun.hitCount = 1000;
        inputs().mouseLeft_input = true;
        steps(10);
        // Aimed by now: bring the head level with the muzzle, then let it fire.
        const float drop =
            target->player->headPhysics->worldCenterOfMass().y - gun.shootPoint->position().y;
        // Moves the whole fighter by the height between head and muzzle, so that a level shot
        // meets the head.
        target->transform().setPosition(target->transform().position() - Vec3(0, drop, 0));
        // One point of health is used up by the first hit, while a million outlasts all of them.
        target->health->playerHealth = dies ? 1 : 1e6f;
        const float hp = target->health->playerHealth;
        steps(15);
        int shown = 0;
        for (Transform* t : effects->transform().children())
            shown += t->object().name == "Head Shot";
        // Without a hit the effect would be missing in both cases, and the killing one would pass
        // for the wrong reason.
        ASSERT_LT(target->health->playerHealth, hp) << "no shot landed";
        EXPECT_EQ(shown > 0, !dies);
        inputs().mouseLeft_input = false;
        // Empties the hand so that the next round's request picks a pistol up and does not drop
        // the old one.
        weapons().DropAllWeapons();
        steps(2);
        target->state->isAlive = true;
    }
}

TEST_F(Shooting, ABurstGunSeversThePartHitAMomentLater) {
    BK_WeaponAttributes& gun = armWith("Burst Gun");
    ASSERT_TRUE(gun.burst);
    const int cuts = target->dismember->cutsAsked();
    inputs().mouseLeft_input = true;
    int firstHitFrame = -1, firstCutFrame = -1;
    for (int i = 0; i < 60 && firstCutFrame < 0; ++i) {
        steps(1);
        // A hit shows as hitCount falling below its starting three; only the first such frame is
        // kept, and the loop ends at the first cut.
        if (firstHitFrame < 0 && gun.hitCount < 3) firstHitFrame = i;
        if (target->dismember->cutsAsked() > cuts) firstCutFrame = i;
    }
    ASSERT_GE(firstHitFrame, 0) << "no shot landed";
    ASSERT_GE(firstCutFrame, 0) << "nothing was severed";
    // 0.1 s is five steps; one is allowed as slack for when each event is noticed within a step.
    EXPECT_GE(firstCutFrame - firstHitFrame, 4) << "severed at once, not 0.1 s after the hit";
}

TEST_F(Shooting, AContinuousGunFiresForItsDurationThenTheHandFiresTheNextGun) {
    BK_WeaponAttributes& gun = armWith("Blaster");
    Handle<BK_WeaponAttributes> held(&gun);
    ASSERT_TRUE(gun.isDiferentGun);
    inputs().mouseLeft_input = true;
    steps(2);
    ASSERT_TRUE(gun.bullet);
    EXPECT_TRUE(gun.bullet->object().activeSelf());
    // With the two steps above, this stops 8 steps short of the duration, and the 20 that follow
    // end 12 steps past it.
    steps(int(gun.duration / dt()) - 10);
    EXPECT_TRUE(held) << "spent before its duration";
    steps(20);
    EXPECT_FALSE(held) << "still firing after its duration";
    EXPECT_FALSE(weapons().shotLocked(false));
    // The trigger is released before the next gun is picked up, so fire() begins with a fresh
    // press.
    inputs().mouseLeft_input = false;
    BK_WeaponAttributes& pistol = armWith("Pistol");
    ASSERT_EQ(weapons().heldWeapon(false), &pistol);
    // 20 steps, or 0.4 s, leave time to aim and shoot once if the lock was cleared when the first
    // gun ended.
    EXPECT_GE(fire(20), 1) << "the hand's lock outlived the continuous gun";
}

} // namespace
} // namespace bk::test
