#include <gtest/gtest.h>

#include "content/WeaponTemplate.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_WeaponHolder.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/scene/SceneObject.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// A fighter whose pelvis is held still, so that distances to it are exact,
// and weapons that float where they are put.
class Weapons : public FighterFixture {
protected:
    Weapons() {
        player().rootPhysics->setKinematic(true);
        steps(1);
    }
    BK_Weapons& weapons() const { return *deps->weapons; }
    Vec3 root() const { return player().rootPhysics->transform().position(); }
    SceneObject& weapon(const char* name, const Vec3& at) {
        SceneObject& w = engine.instantiate(WeaponTemplate::make(name), at, kIdentity);
        auto* a = w.getComponent<BK_WeaponAttributes>();
        a->weaponPhysics->setUseGravity(false);
        weapons().weapons.emplace_back(&w);
        return w;
    }
    static BK_WeaponAttributes& attrs(SceneObject& w) {
        return *w.getComponent<BK_WeaponAttributes>();
    }
    // Raises the left equip request for one frame, then lets the attach run.
    void requestLeft() {
        inputs().keyEquipLeft_Input = true;
        steps(1);
        inputs().keyEquipLeft_Input = false;
        steps(2);
    }
};

TEST_F(Weapons, AWeaponExactlyInRangeIsPickedUpOneAHairFartherIsNot) {
    SceneObject& far = weapon("Club", root() + Vec3(3.001f, 0, 0));
    SceneObject& prompt = engine.createObject("Prompt");
    weapons().indicator = &prompt.transform();
    requestLeft();
    EXPECT_FALSE(weapons().weaponAssignedLeft);
    EXPECT_FALSE(prompt.activeSelf());
    weapons().weapons.clear();
    engine.destroy(far);

    SceneObject& exact = weapon("Club", root() + Vec3(3, 0, 0));
    requestLeft();
    EXPECT_TRUE(weapons().weaponAssignedLeft);
    EXPECT_TRUE(attrs(exact).weaponAssigned);
    EXPECT_EQ(attrs(exact).owner.get(), deps);
    EXPECT_TRUE(weapons().weapons.empty()) << "a picked-up weapon stays a candidate";
    EXPECT_EQ(weapons().heldWeapon(false), &attrs(exact));
    EXPECT_EQ(exact.transform().parent(), &weapons().equipLeft->transform());
}

TEST_F(Weapons, OfTwoAtTheSameDistanceTheEarlierCandidateIsChosen) {
    SceneObject& first = weapon("Sword", root() + Vec3(0, 0, 2));
    SceneObject& second = weapon("Club", root() + Vec3(0, 0, -2));
    requestLeft();
    EXPECT_TRUE(attrs(first).weaponAssigned);
    EXPECT_FALSE(attrs(second).weaponAssigned);
}

TEST_F(Weapons, AHeldWeaponHangsOnTheHandAndMovesTheHolder) {
    SceneObject& w = weapon("Sword", root() + Vec3(1, 0, 0));
    requestLeft();
    BK_WeaponHolder& holder = *weapons().equipLeft;
    BK_WeaponAttributes& a = attrs(w);
    EXPECT_EQ(holder.weaponPhysics.get(), a.weaponPhysics.get());
    EXPECT_EQ(holder.attackPoint.get(), a.attackPoint.get());
    EXPECT_EQ(holder.attackForce, a.attackForce);
    const ConfigurableJoint& j = *weapons().weaponLeftJoint;
    EXPECT_EQ(j.connectedBody.get(), player().handLeftPhysics.get());
    for (JointMotion m : {j.xMotion, j.yMotion, j.zMotion, j.angularXMotion, j.angularYMotion,
                          j.angularZMotion})
        EXPECT_EQ(m, JointMotion::Locked);
    // Held, it lies on no handle; it strikes only while a punch is wound up.
    for (auto& c : a.weaponHandleColliders) EXPECT_FALSE(c->enabled());
    for (auto& c : a.activeCollider) EXPECT_FALSE(c->enabled());
    inputs().keyPunchLeft_Input = true;
    steps(5);
    for (auto& c : a.activeCollider) EXPECT_TRUE(c->enabled());
    inputs().keyPunchLeft_Input = false;
    steps(15);
    for (auto& c : a.activeCollider) EXPECT_FALSE(c->enabled());
    // The weapon stays in the fist through the swing.
    auto anchors = j.worldAnchors();
    ASSERT_TRUE(anchors);
    EXPECT_LT(glm::distance(anchors->onBody, anchors->onConnected), 0.03f);
}

TEST_F(Weapons, ARequestWithAWeaponInHandDropsAndDestroysIt) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    Handle<SceneObject> held(&w);
    requestLeft();
    EXPECT_FALSE(weapons().weaponAssignedLeft);
    EXPECT_FALSE(held) << "a dropped weapon is destroyed";
    BK_WeaponHolder& holder = *weapons().equipLeft;
    EXPECT_EQ(holder.weaponPhysics.get(), player().handLeftPhysics.get());
    EXPECT_EQ(holder.attackForce, controller().punchForce);
}

TEST_F(Weapons, ARequestWhileAimingAGunKeepsIt) {
    weapon("Pistol", root() + Vec3(1, 0, 0));
    requestLeft();
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    EXPECT_TRUE(weapons().isGun);
    inputs().mouseLeft_input = true;
    steps(2);
    ASSERT_TRUE(weapons().shootingLeft);
    requestLeft();
    EXPECT_TRUE(weapons().weaponAssignedLeft);
    inputs().mouseLeft_input = false;
    steps(1);
    EXPECT_FALSE(weapons().shootingLeft);
    EXPECT_EQ(player().armLeftJoint->slerpDrive.spring, player().armLeftJointDrive.spring);
}

TEST_F(Weapons, DeathDropsEveryWeaponAndEndsPickingUp) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    ASSERT_TRUE(weapons().weaponAssignedLeft);
    Handle<SceneObject> held(&w);
    deps->health->playerHealth = 0;
    steps(2);
    EXPECT_FALSE(weapons().weaponAssignedLeft);
    EXPECT_FALSE(held);
    weapon("Sword", root() + Vec3(1, 0, 0));
    requestLeft();
    EXPECT_FALSE(weapons().weaponAssignedLeft || weapons().weaponAssignedRight);
}

TEST_F(Weapons, EquipNowTakesTheNearestWhateverItsDistanceAndNothingFromNone) {
    weapons().EquipWeaponNow();
    steps(2);
    EXPECT_FALSE(weapons().weaponAssignedLeft || weapons().weaponAssignedRight);
    SceneObject& w = weapon("Axe", root() + Vec3(30, 0, 0));
    weapons().EquipWeaponNow();
    steps(2);
    EXPECT_TRUE(weapons().weaponAssignedLeft || weapons().weaponAssignedRight);
    EXPECT_TRUE(attrs(w).weaponAssigned);
}

TEST_F(Weapons, AHandWaitingToAttachTakesNoSecondWeapon) {
    SceneObject& a = weapon("Club", root() + Vec3(1, 0, 0));
    SceneObject& b = weapon("Sword", root() + Vec3(1.5f, 0, 0));
    inputs().keyEquipLeft_Input = true;
    steps(1);
    EXPECT_TRUE(weapons().attachPending(false));
    steps(1); // the request is still up on the attach's own frame
    inputs().keyEquipLeft_Input = false;
    steps(2);
    EXPECT_TRUE(attrs(a).weaponAssigned);
    EXPECT_FALSE(attrs(b).weaponAssigned);
    EXPECT_EQ(weapons().weapons.size(), 1u);
}

// Hits are read off contacts the way the physics reports them.
class WeaponHits : public Weapons {
protected:
    WeaponHits() {
        other = &spawnFighter({0, 0, 5});
        od = other->getComponent<BK_Dependencies>();
        od->player->rootPhysics->setKinematic(true);
        steps(1);
    }
    Collision contactWith(RigidBody& part, float speed) const {
        Collision c;
        c.object = &part.object();
        c.body = &part;
        c.relativeVelocity = Vec3(speed, 0, 0);
        return c;
    }
    SceneObject* other = nullptr;
    BK_Dependencies* od = nullptr;
};

TEST_F(WeaponHits, AFastBladeCutsWithoutDamageASlowOneDoesNothing) {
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

TEST_F(WeaponHits, ContactsWithinTheHitLockCostOneHit) {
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
    steps(12); // past 0.3 s since the first
    a.onContactBegin(contactWith(chest, fast));
    EXPECT_EQ(a.hitCount, 1);
    // Hands and feet take no weapon damage; its own holder is never struck.
    const float hp = od->health->playerHealth;
    steps(20);
    a.onContactBegin(contactWith(*od->player->handLeftPhysics, fast));
    a.onContactBegin(contactWith(*player().bodyUpperPhysics, fast));
    EXPECT_EQ(od->health->playerHealth, hp);
    EXPECT_EQ(deps->health->playerHealth, 100);
}

TEST_F(WeaponHits, ThreeCountedHitsSpendTheWeaponAndTheOwnerLetsGo) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    requestLeft();
    Handle<SceneObject> held(&w);
    RigidBody& chest = *od->player->bodyUpperPhysics;
    for (int i = 0; i < 3; ++i) {
        attrs(w).onContactBegin(contactWith(chest, attrs(w).impactRequiredDamage + 1));
        steps(i < 2 ? 20 : 2);
    }
    EXPECT_FALSE(held);
    EXPECT_FALSE(weapons().weaponAssignedLeft);
}

TEST_F(WeaponHits, ALooseNeverHeldWeaponDealsNoDamage) {
    SceneObject& w = weapon("Club", root() + Vec3(1, 0, 0));
    attrs(w).onContactBegin(contactWith(*od->player->headPhysics, 50));
    EXPECT_EQ(od->health->playerHealth, 100);
}

} // namespace
} // namespace bk::test
