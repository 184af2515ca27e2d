/*
 * Feeds contacts straight into a weapon's handler and checks what they cost the victim and the
 * weapon: cuts, damage, spent hits and the lock between hits. Most tests have the fighter pick up
 * a weapon first, since one that was never held deals no damage, and then strike a second fighter
 * standing apart. The spear test uses real flight and forces to pin and tear loose a thrown
 * weapon, and the flame test drives a trigger by hand.
 */
#include <gtest/gtest.h>

#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Health.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "fighter/weapons/Bullet.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/scene/SceneObject.h"
#include "support/WeaponFixture.h"

namespace bk::test {
namespace {

// A weapon's hits, with a second fighter to strike.
class BK_WeaponAttributesTest : public WeaponFixture {
protected:
    BK_WeaponAttributesTest() : od(&opponent({0, 0, 5})) {}
    BK_Dependencies* od;
};

// The threshold is inclusive: 99 percent of the required speed does nothing, and exactly the
// required speed cuts. A cut leaves both the victim's health and the weapon's three hits
// untouched.
TEST_F(BK_WeaponAttributesTest, AFastBladeCutsWithoutDamageASlowOneDoesNothing) {
    SceneObject& w = weapon("Sword", root() + Vec3(1, 0, 0));
    requestLeft();
    BK_WeaponAttributes& a = attrs(w);
    RigidBody& arm = *od->player->armLeftPhysics;
    const float hp = od->health->playerHealth;
    a.onContactBegin(contactWith(arm, a.impactRequiredDamage * 0.99f));
    EXPECT_EQ(od->dismember->cutsAsked(), 0);
    EXPECT_EQ(od->health->playerHealth, hp);
    a.onContactBegin(contactWith(arm, a.impactRequiredDamage));
    EXPECT_EQ(od->dismember->cutsAsked(BK_Dismemberment::ArmLeft), 1);
    EXPECT_EQ(od->health->playerHealth, hp);
    EXPECT_EQ(a.hitCount, 3) << "a cut costs no hit";
}

// Something against the side of a held club's head, clear of the line from
// the grip along the head (which a ray would see): a swing that made the head
// solid there would start it centimetres deep. It stays off until it is clear.
TEST_F(BK_WeaponAttributesTest, AStrikingPartIsNotMadeSolidInsideSomething) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    BK_WeaponAttributes& a = attrs(w);
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    Collider& head = *a.activeCollider.front();
    const Vec3 grip = w.transform().position(), at = head.transform().position();
    const Vec3 along = glm::normalize(at - grip);
    Vec3 side = glm::cross(along, kUp);
    // The cross product shrinks to nothing as the head's axis nears vertical. Below 0.1, within
    // about 6 degrees of it, a fixed direction is used, so nothing close to zero is normalised.
    side = glm::length(side) > 0.1f ? glm::normalize(side) : kRight;
    // A 10 cm block whose near face is 3 cm off the head's axis (its radius is 5.5).
    SceneObject& block = makeWall("Block", at + side * 0.08f, Vec3(0.1f));
    a.OnAttackMode();
    EXPECT_FALSE(head.enabled());
    // Only the block's collider goes; weapon and hand stay put, so the second OnAttackMode()
    // differs from the first in nothing but the obstacle.
    block.getComponent<BoxCollider>()->setEnabled(false);
    a.OnAttackMode();
    EXPECT_TRUE(head.enabled());
}

TEST_F(BK_WeaponAttributesTest, ContactsWithinTheHitLockCostOneHit) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    BK_WeaponAttributes& a = attrs(w);
    RigidBody& chest = *od->player->bodyUpperPhysics;
    const float fast = a.impactRequiredDamage + 1;
    a.onContactBegin(contactWith(chest, fast));
    EXPECT_EQ(a.hitCount, 2);
    EXPECT_LT(od->health->playerHealth, 100);
    steps(5); // 0.1 s
    a.onContactBegin(contactWith(chest, fast));
    EXPECT_EQ(a.hitCount, 2);
    // The 5 steps before and these 12 make 0.34 s since the first hit, so the lock of 0.3 s has
    // run out and the next contact takes hitCount from 2 to 1.
    steps(12); // past 0.3 s since the first
    a.onContactBegin(contactWith(chest, fast));
    EXPECT_EQ(a.hitCount, 1);
    // Hands and feet take no weapon damage; its own holder is never struck.
    const float hp = od->health->playerHealth;
    // Waits 0.4 s so that the lock has ended and cannot be the reason why the next two contacts do
    // no harm.
    steps(20);
    a.onContactBegin(contactWith(*od->player->handLeftPhysics, fast));
    a.onContactBegin(contactWith(*player().bodyUpperPhysics, fast));
    EXPECT_EQ(od->health->playerHealth, hp);
    EXPECT_EQ(deps->health->playerHealth, 100);
}

TEST_F(BK_WeaponAttributesTest, ThreeCountedHitsSpendTheWeaponAndTheOwnerLetsGo) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    Handle<SceneObject> held(&w);
    RigidBody& chest = *od->player->bodyUpperPhysics;
    for (int i = 0; i < 3; ++i) {
        attrs(w).onContactBegin(contactWith(chest, attrs(w).impactRequiredDamage + 1));
        // The first two waits of 0.4 s outlast the hit lock so that each contact counts. After the
        // third the weapon is spent, and two steps are enough for the owner to let go.
        steps(i < 2 ? 20 : 2);
    }
    EXPECT_FALSE(held);
    EXPECT_FALSE(weapons().weaponAssignedLeft);
}

TEST_F(BK_WeaponAttributesTest, ALooseNeverHeldWeaponDealsNoDamage) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    // The speed of 50 is meant to be ample, so that what holds the damage back is that nobody has
    // held the club.
    attrs(w).onContactBegin(contactWith(*od->player->headPhysics, 50));
    EXPECT_EQ(od->health->playerHealth, 100);
}

TEST_F(BK_WeaponAttributesTest, APiercingSpearIsPinnedThenTornOutBackToTheContainer) {
    SceneObject& container = engine.createObject("Weapon_Container");
    SceneObject& crate = makeBox("Crate", {0, 0.4f, -3}, Vec3(0.8f), 30);
    crate.layer = kObjectsLayer;
    SceneObject& spear = weapon("Spear", {0, 0.6f, -1.5f});
    BK_WeaponAttributes& a = attrs(spear);
    a.weaponContainer = &container.transform();
    // The spear starts as a child of the container, and it has to return there from the crate once
    // torn out.
    spear.transform().setParent(&container.transform());
    // The crate's near face is at z = -2.6, so the spear flies towards it along negative z from
    // -1.5.
    a.weaponPhysics->setVelocity({0, 0, -12});
    int pinnedAt = -1;
    for (int i = 0; i < 50 && pinnedAt < 0; ++i) {
        steps(1);
        if (a.pierced) pinnedAt = i;
    }
    ASSERT_GE(pinnedAt, 0) << "the spear did not pin itself";
    EXPECT_EQ(spear.transform().parent(), &crate.transform());
    auto* pin = spear.getComponent<FixedJoint>();
    ASSERT_TRUE(pin);
    // Unbreakable for 0.3 s, however hard it is pulled.
    a.weaponPhysics->setUseGravity(true);
    // Twelve steps are 0.24 s, inside the 0.3 s, so even twenty times the breaking force must not
    // free the spear.
    for (int i = 0; i < 12; ++i) {
        a.weaponPhysics->addForce({0, 0, 20 * a.breakForceRequired});
        steps(1);
    }
    EXPECT_TRUE(a.pierced);
    // Now 17 steps, or 0.34 s, have passed since it was pinned, and the joint has taken on its
    // ordinary breaking force.
    steps(5);
    EXPECT_EQ(spear.getComponent<FixedJoint>()->breakForce, a.breakForceRequired);
    // Three times the limit is enough now, and the loop ends at the first step that frees the
    // spear.
    for (int i = 0; i < 5 && a.pierced; ++i) {
        a.weaponPhysics->addForce({0, 0, 3 * a.breakForceRequired});
        steps(1);
    }
    EXPECT_FALSE(a.pierced);
    EXPECT_EQ(spear.transform().parent(), &container.transform());
    for (auto& c : a.weaponHandleColliders) EXPECT_TRUE(c->enabled());
}

TEST_F(BK_WeaponAttributesTest, TheFlameTakesTwentyEachTimeItsSharedTimerPassesHalfASecond) {
    SceneObject& zone = engine.createObject("Flame");
    auto& flame = zone.addComponent<Bullet>();
    RigidBody& root = *od->player->rootPhysics;
    // Only the root carries the tag. The arm's calls push the shared timer on but do no damage
    // themselves.
    root.object().tag = "Enemy";
    Collider& rootShape = *root.object().getComponent<Collider>();
    Collider& arm = *od->player->armLeftPhysics->object().getComponent<Collider>();
    // Many colliders stay inside: the timer runs once for each, every step.
    for (int i = 0; i < 25; ++i) flame.onTriggerStay(arm);
    EXPECT_EQ(od->health->playerHealth, 100);
    flame.onTriggerStay(rootShape);
    EXPECT_EQ(od->health->playerHealth, 100 - Bullet::kTickDamage);
    EXPECT_EQ(flame.timer, 0);
}

} // namespace
} // namespace bk::test
