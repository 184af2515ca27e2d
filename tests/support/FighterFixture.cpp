/*
 * Spawns fighters from the template and puts them into the states body tests need, by writing
 * straight to their state, joints and drives. The helpers act on the fighter made by the
 * constructor, since deps is taken from it; a test that spawns more gets them back by reference
 * only.
 */
#include "support/FighterFixture.h"

#include "fighter/control/BK_Inputs.h"

#include "content/FighterTemplate.h"
#include "fighter/FighterMeasures.h"
#include "platform/scene/SceneObject.h"

namespace bk::test {

FighterFixture::FighterFixture(const Vec3& at) {
    fighter = &spawnFighter(at);
    deps = fighter->getComponent<BK_Dependencies>();
}

SceneObject& FighterFixture::spawnFighter(const Vec3& at, float facing) {
    SceneObject& f = engine.instantiate(FighterTemplate::make(), at, euler(0, facing, 0));
    // Body tests write the inputs by hand: the stick must not overwrite them.
    f.getComponent<BK_Inputs>()->setEnabled(false);
    return f;
}

float FighterFixture::rootTilt() const {
    return bk::rootTilt(*deps);
}

void FighterFixture::goLimp() {
    BK_State& s = state();
    s.active = false;
    s.balanced = false;
    s.springRamp = 0;
    player().rootJoint->slerpDrive = player().noJointDrive;
}

void FighterFixture::sever(ConfigurableJoint& joint, JointDrive& record) {
    // The first severed part creates the container and hands it to the dismember component; later
    // ones share it.
    if (!severedParts) {
        severedParts = &engine.createObject("Severed Parts");
        deps->dismember->dismemberContainer = &severedParts->transform();
    }
    joint.connectedBody.reset();
    joint.transform().setParent(&severedParts->transform());
    // A reference, so the caller's stored drive changes along with the joint's.
    record = player().noJointDrive;
    joint.slerpDrive = record;
}

} // namespace bk::test
