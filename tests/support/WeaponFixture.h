#pragma once
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/physics/Collision.h"
#include "support/FighterFixture.h"

namespace bk::test {

// A fighter whose pelvis is held still, so that distances to it are exact,
// and weapons that float where they are put.
class WeaponFixture : public FighterFixture {
protected:
    explicit WeaponFixture(const Vec3& at = Vec3(0));
    Vec3 root() const { return player().rootPhysics->transform().position(); }
    // A weapon of the shipped file, floating at a point, in the candidate list.
    SceneObject& weapon(const char* name, const Vec3& at);
    static BK_WeaponAttributes& attrs(SceneObject& w) {
        return *w.getComponent<BK_WeaponAttributes>();
    }
    // A second fighter, its pelvis held still too, and a contact with one of
    // its parts as the physics would report it to a weapon.
    BK_Dependencies& opponent(const Vec3& at);
    static Collision contactWith(RigidBody& part, float speed);
    // Raises the hand's equip request for one frame, then lets the attach run.
    void request(bool right = false);
    void requestLeft() { request(false); }
};

} // namespace bk::test
