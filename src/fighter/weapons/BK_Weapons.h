#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Task.h"
#include "platform/scene/Transform.h"

namespace bk {

class BK_Dependencies;
class BK_WeaponAttributes;
class BK_WeaponHolder;
class ConfigurableJoint;

// The fighter's weapons: picks loose weapons up into either hand from its
// candidate list, holds each on a joint to the hand, drops them (a dropped
// weapon is destroyed), and aims and fires the guns it holds.
class BK_Weapons : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    // Farthest a weapon may be from the root part to be picked up, m.
    float equipRange = 3;
    // The holders of the left and right hand: what a punch with that hand pushes.
    Handle<BK_WeaponHolder> equipLeft;
    Handle<BK_WeaponHolder> equipRight;
    // The loose weapons this fighter may pick up; a weapon leaves it when picked up.
    std::vector<Handle<SceneObject>> weapons;
    Handle<Transform> crossHair;
    // A picked-up weapon also leaves the head-track list.
    bool enableWeaponHeadTrack = false;
    Handle<Transform> weaponContainer;
    Handle<Transform> shellContainer;
    Handle<Transform> particleContainer;
    // The pick-up prompt, shown at the nearest weapon in reach (player only).
    Handle<Transform> indicator;
    std::uint32_t playerLayer = 0;
    // The hand holds a weapon.
    bool weaponAssignedLeft = false;
    bool weaponAssignedRight = false;
    // The hand is aiming a gun; the body leaves that arm alone.
    bool shootingLeft = false;
    bool shootingRight = false;
    // A gun was picked up or aimed; every drop clears it.
    bool isGun = false;
    Handle<ConfigurableJoint> weaponLeftJoint;
    Handle<ConfigurableJoint> weaponRightJoint;
    // The most a held weapon may end a step away from its hand, m: a last
    // guard, as the toe caps have. The joint holds it within millimetres; in
    // a fight the guard should never act (the lab counts the steps it does).
    float weaponStretch = 0.02f;
    // A pick-up attempt is scheduled (the inputs own it; it lives here).
    bool simpleAIWeaponCheck = false;

    // Aim and shoot.
    Template muzzleFlash;
    Handle<Transform> aimLeftTracker;
    Handle<Transform> aimRightTracker;
    Handle<Transform> trackerPointLeft;
    Handle<Transform> trackerPointRight;
    // The aim point of the latest shot (a point, despite the name).
    Vec3 shootDir{0};

    void EquipWeaponNow();
    void DropWeaponLeft();
    void DropWeaponRight();
    void DropAllWeapons();
    void WeaponLeftSever();
    void WeaponRightSever();
    void shotRateLeft();
    void shotRateRight();

    void onCreate() override;
    void onFrame() override;
    void onFixedStep() override;

    // For tools and tests.
    bool severedHand(bool right) const { return right ? severedRightArm : severedLeftArm; }
    bool shotLocked(bool right) const { return right ? shotRight : shotLeft; }
    bool attachPending(bool right) const { return (right ? pendingRight : pendingLeft).get(); }
    // The weapon a hand holds, or null.
    BK_WeaponAttributes* heldWeapon(bool right) const;

private:
    struct Hand;
    Hand hand(bool right);
    void WeaponReferences();
    void WeaponIndicator();
    void WeaponEquip();
    void WeaponShoot();
    void WeaponAim();
    void equipHand(const Hand& h);
    void severedCheck(const Hand& h);
    void pickUp(const Hand& h);
    void drop(const Hand& h);
    void aimHand(const Hand& h);
    void shootHand(const Hand& h, const Vec3& aim);
    Task waitForBreak(bool right, Handle<SceneObject> weapon);
    SceneObject* nearest(bool pruneDestroyed);
    float rootDistance(const SceneObject& weapon) const;

    Handle<SceneObject> closestWeapon;
    Handle<SceneObject> hitObjectLeft;
    Handle<SceneObject> hitObjectRight;
    bool shotLeft = false;
    bool shotRight = false;
    bool severedLeftArm = false;
    bool severedRightArm = false;
    bool raycastHitObject = false;
    Quat leftArmAimTrackRot{1, 0, 0, 0};
    Quat rightArmAimTrackRot{1, 0, 0, 0};
    // The weapon each hand is about to attach: at most one at a time.
    Handle<SceneObject> pendingLeft;
    Handle<SceneObject> pendingRight;
};

} // namespace bk
