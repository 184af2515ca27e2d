#include "content/FighterArmory.h"

#include "content/WeaponEffects.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// The arm's target that holds it out level in front of the chest, as a
// reaching arm does: a gun arm is pulled to it turned by the aim.
Quat aimedArm(bool right) {
    return glm::inverse(right ? euler(-90, 80, 0) : euler(-90, 280, 0));
}

} // namespace

void FighterArmory::equip(SceneObject& top) {
    BK_Dependencies& deps = *top.getComponent<BK_Dependencies>();
    BK_Player& p = *deps.player;
    BK_Weapons& w = *deps.weapons;
    w.dependencies = &deps;
    w.muzzleFlash = WeaponEffects::muzzleFlash();
    // The trackers hang in the body's container beside the upper body, so
    // their rotations and the upper body's are read in the same frame; each
    // is moved to its shoulder when it aims.
    SceneObject& container = p.bodyUpperPhysics->object().transform().parent()->object();
    auto tracker = [&](bool right) -> Transform& {
        SceneObject& t = container.createChild(right ? "Aim_Tracker_Right" : "Aim_Tracker_Left");
        t.transform().setLocalRotation(aimedArm(right));
        return t.transform();
    };
    w.aimLeftTracker = &tracker(false);
    w.aimRightTracker = &tracker(true);
    w.trackerPointLeft = &p.armLeftPhysics->transform();
    w.trackerPointRight = &p.armRightPhysics->transform();
    // A continuous-fire gun's flame burns those tagged Player or Enemy; an
    // opponent's root is tagged Enemy when it is made one.
    p.rootPhysics->object().tag = "Player";
}

} // namespace bk
