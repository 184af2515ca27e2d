/*
 * Sets up weapon tests by making the fighters' root bodies kinematic and turning off gravity on
 * weapons, then drives equip requests frame by frame.
 */
#include "support/WeaponFixture.h"

#include "content/WeaponTemplate.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace bk::test {

WeaponFixture::WeaponFixture(const Vec3& at) : FighterFixture(at) {
    player().rootPhysics->setKinematic(true);
    steps(1);
}

SceneObject& WeaponFixture::weapon(const char* name, const Vec3& at) {
    SceneObject& w = engine.instantiate(WeaponTemplate::make(name), at, kIdentity);
    w.getComponent<BK_WeaponAttributes>()->weaponPhysics->setUseGravity(false);
    weapons().weapons.emplace_back(&w);
    return w;
}

// The reference makes both writes reach the fighter's own inputs. The request is up for one frame,
// and two more run before returning.
void WeaponFixture::request(bool right) {
    bool& in = right ? inputs().keyEquipRight_Input : inputs().keyEquipLeft_Input;
    in = true;
    steps(1);
    in = false;
    steps(2);
}

BK_Dependencies& WeaponFixture::opponent(const Vec3& at) {
    SceneObject& o = spawnFighter(at);
    auto& d = *o.getComponent<BK_Dependencies>();
    d.player->rootPhysics->setKinematic(true);
    steps(1);
    return d;
}

// Sets only the object, body and velocity, with speed along x.
Collision WeaponFixture::contactWith(RigidBody& part, float speed) {
    Collision c;
    c.object = &part.object();
    c.body = &part;
    c.relativeVelocity = Vec3(speed, 0, 0);
    return c;
}

} // namespace bk::test
