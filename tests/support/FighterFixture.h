#pragma once
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "fighter/weapons/BK_Weapons.h"
#include "support/PhysicsFixture.h"

namespace bk::test {

// One fighter of the shipped template standing at the origin on the
// fixture's flat ground, created but not yet stepped.
class FighterFixture : public PhysicsFixture {
protected:
    explicit FighterFixture(const Vec3& at = Vec3(0));

    SceneObject& spawnFighter(const Vec3& at, float facing = 0);

    BK_Player& player() const { return *deps->player; }
    BK_State& state() const { return *deps->state; }
    BK_Procedural& procedural() const { return *deps->procedural; }
    BK_Controller& controller() const { return *deps->controller; }
    BK_Inputs& inputs() const { return *deps->inputs; }
    BK_Weapons& weapons() const { return *deps->weapons; }
    float dt() const { return engine.time.fixedDeltaTime; }

    // Degrees between the pelvis's up axis and world up.
    float rootTilt() const;
    // Puts the fighter in the state a fall on the ground leaves: root drive
    // off, waiting to ramp.
    void goLimp();
    // Severs a part by hand, as dismemberment will: the joint lets go, the
    // part hangs under the severed-parts container and its record goes limp.
    void sever(ConfigurableJoint& joint, JointDrive& record);

    SceneObject* fighter = nullptr;
    BK_Dependencies* deps = nullptr;
    SceneObject* severedParts = nullptr;
};

} // namespace bk::test
