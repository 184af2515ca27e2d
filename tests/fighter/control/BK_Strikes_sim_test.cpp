#include <gtest/gtest.h>

#include <cmath>

#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "fighter/control/BK_GrabDetector.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_WeaponHolder.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// A fighter standing on its own, started; the inputs are written by hand.
class Strike : public FighterFixture {
protected:
    Strike() { steps(1); }
    BK_WeaponHolder& holder(bool right) const {
        return right ? *deps->weapons->equipRight : *deps->weapons->equipLeft;
    }
    float punchCap() const { return 100 * holder(false).attackForce; }
};

TEST_F(Strike, BareHandsCarryTheControllersPunch) {
    for (bool right : {false, true}) {
        BK_WeaponHolder& h = holder(right);
        RigidBody& hand = right ? *player().handRightPhysics : *player().handLeftPhysics;
        EXPECT_EQ(h.attackForce, controller().punchForce);
        EXPECT_EQ(h.weaponPhysics.get(), &hand);
        EXPECT_EQ(h.attackPoint.get(), &hand.transform());
        EXPECT_EQ(h.attackSounds.size(), deps->sound->attackSounds.size());
    }
}

TEST_F(Strike, ATapThrowsWithFivePercentOfTheCap) {
    inputs().keyPunchLeft_Input = true;
    steps(1);
    EXPECT_TRUE(controller().punchingLeft);
    EXPECT_NEAR(controller().punchRamp(false), 0.05f * punchCap(), 1e-3f);
    EXPECT_EQ(player().armLeftJoint->slerpDrive.spring, player().armsPoseJointDrive.spring);
    inputs().keyPunchLeft_Input = false;
    steps(1);
    EXPECT_FALSE(controller().punchingLeft);
    EXPECT_FALSE(controller().punching);
    EXPECT_EQ(controller().punchRamp(false), 0);
    EXPECT_EQ(player().armLeftJoint->slerpDrive.spring, 0);
    EXPECT_EQ(player().handLeftJoint->slerpDrive.spring, 0);
    // The arm is limp for 0.2 s, then back on its own drive.
    steps(9);
    EXPECT_EQ(player().armLeftJoint->slerpDrive.spring, 0);
    steps(2);
    EXPECT_EQ(player().armLeftJoint->slerpDrive.spring, player().armLeftJointDrive.spring);
    EXPECT_EQ(player().handLeftJoint->slerpDrive.spring, player().handLeftJointDrive.spring);
}

TEST_F(Strike, TheRampFollowsTheWindUpLength) {
    inputs().keyPunchRight_Input = true;
    steps(15); // 0.3 s
    EXPECT_NEAR(controller().punchRamp(true) / punchCap(), 1 - std::pow(0.95f, 15.0f), 1e-4f);
}

TEST_F(Strike, BothHandsReleasedThrowLeftThenRightInOneStep) {
    inputs().keyPunchLeft_Input = inputs().keyPunchRight_Input = true;
    steps(10);
    EXPECT_TRUE(controller().punchingLeft && controller().punchingRight);
    inputs().keyPunchLeft_Input = inputs().keyPunchRight_Input = false;
    steps(1);
    EXPECT_FALSE(controller().punchingLeft || controller().punchingRight || controller().punching);
    EXPECT_EQ(player().armLeftJoint->slerpDrive.spring, 0);
    EXPECT_EQ(player().armRightJoint->slerpDrive.spring, 0);
    // The last sound placed is the right hand's: it was thrown second.
    Vec3 right = holder(true).transform().position(), left = holder(false).transform().position();
    Vec3 at = deps->sound->soundPoint;
    EXPECT_LT(glm::distance(at, right), glm::distance(at, left));
}

TEST_F(Strike, APunchHeldAgainKeepsTheNewWindUpsDrives) {
    inputs().keyPunchLeft_Input = true;
    steps(5);
    inputs().keyPunchLeft_Input = false;
    steps(1);
    inputs().keyPunchLeft_Input = true;
    steps(12); // past the reset
    EXPECT_EQ(player().armLeftJoint->slerpDrive.spring, player().armsPoseJointDrive.spring);
}

TEST_F(Strike, AKnockOutHoldsTheWindUpUntilRecovery) {
    inputs().keyPunchLeft_Input = true;
    steps(10);
    float ramp = controller().punchRamp(false);
    state().impactDir = {0, 0, -1};
    state().KnockedOut();
    inputs().keyPunchLeft_Input = false;
    steps(20);
    EXPECT_TRUE(controller().punchingLeft);
    EXPECT_EQ(controller().punchRamp(false), ramp);
}

TEST_F(Strike, OnTheGroundOneLegKicksAtATime) {
    inputs().keyKickLeft_Input = true;
    steps(2);
    inputs().keyKickRight_Input = true;
    steps(3);
    EXPECT_TRUE(controller().kickingLeft);
    EXPECT_FALSE(controller().kickingRight);
    EXPECT_EQ(controller().kickRamp(true), 0);
    EXPECT_TRUE(controller().kicking);
    // The winding-up leg's drives give no more than the wind-up torque.
    EXPECT_EQ(player().legLeftJoint->slerpDrive.maximumForce, controller().kickWindUpTorque);
    EXPECT_EQ(player().footLeftJoint->slerpDrive.maximumForce, controller().kickWindUpTorque);
    inputs().keyKickLeft_Input = inputs().keyKickRight_Input = false;
    steps(1);
    EXPECT_FALSE(controller().kicking);
    EXPECT_EQ(player().legLeftJoint->slerpDrive.spring, 0);
    // The kick reset restores the leg's drive, with no limit, and rest target.
    steps(16);
    EXPECT_EQ(player().legLeftJoint->slerpDrive.spring, player().legLeftJointDrive.spring);
    EXPECT_TRUE(std::isinf(player().legLeftJoint->slerpDrive.maximumForce));
    EXPECT_EQ(player().legLeftJoint->targetRotation, procedural().legLeftTarget);
}

TEST_F(Strike, AGroundKickGoesAlongTheRootsForwardEvenWhenTracking) {
    SceneObject& target = engine.createObject("Target");
    target.transform().setPosition({3, 1.6f, 0});
    controller().headTrackContainer.push_back(&target.transform());
    inputs().keyKickRight_Input = true;
    steps(10);
    ASSERT_TRUE(controller().headTracking);
    Vec3 before = controller().rightShoe->velocity();
    Vec3 forward = player().rootPhysics->transform().forward();
    float ramp = controller().kickRamp(true);
    inputs().keyKickRight_Input = false;
    // Stop the step right after the throw's velocity change, before the solve.
    controller().onFixedStep();
    Vec3 change = controller().rightShoe->velocity() - before;
    EXPECT_NEAR(glm::length(change), ramp, 1e-2f * ramp);
    EXPECT_GT(glm::dot(glm::normalize(change), forward), 0.999f);
}

// The throw sets the foot going with its toe cap: the light cap alone handed
// the leg so small a share of its speed that the kick was its wind-up's raised
// knee and no more. Thrown, the shin snaps out to the knee's limit within the
// step.
TEST_F(Strike, AThrownKickSnapsTheFootOutAhead) {
    inputs().keyKickRight_Input = true;
    steps(40); // 0.8 s, the longest wind-up
    RigidBody& shoe = *controller().rightShoe;
    RigidBody& foot = *player().footRightPhysics;
    const Vec3 forward = player().rootPhysics->transform().forward();
    const Vec3 hip = player().legRightPhysics->position();
    const Vec3 footBefore = foot.velocity(), shoeBefore = shoe.velocity();
    const float reachBefore = glm::dot(shoe.position() - hip, forward);
    const float ramp = controller().kickRamp(true);
    inputs().keyKickRight_Input = false;
    controller().onFixedStep();
    EXPECT_NEAR(glm::dot(foot.velocity() - footBefore, forward), ramp, 1e-2f * ramp);
    EXPECT_NEAR(glm::dot(shoe.velocity() - shoeBefore, forward), ramp, 1e-2f * ramp);
    steps(1);
    EXPECT_GT(glm::dot(shoe.position() - hip, forward) - reachBefore, 0.15f);
}

// Two fighters close enough for raised arms to touch.
class Grab : public FighterFixture {
protected:
    Grab() {
        // A heavier look than the grabber's, as in the lab's grab.
        SceneObject& o =
            engine.instantiate(FighterTemplate::make(FighterCatalog::assets().fighters[1].name),
                               {0, 0, 0.55f}, kIdentity);
        o.getComponent<BK_Inputs>()->setEnabled(false);
        other = o.getComponent<BK_Dependencies>();
        controller().headTrackContainer.push_back(&other->player->headPhysics->transform());
        steps(50);
    }
    bool holding() const { return controller().grabbing(false) || controller().grabbing(true); }
    BK_Dependencies* other = nullptr;
};

TEST_F(Grab, ReachingHandsTakeHoldLiftAndLetGo) {
    inputs().mouseLeft_input = inputs().mouseRight_input = true;
    float standing = other->player->rootPhysics->position().y;
    float lift = 0;
    bool held = false;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        held = held || holding();
        if (holding()) {
            // Held, the other keeps restarting its recovery from a limp root.
            EXPECT_TRUE(other->state->isBeingPickedUp);
            EXPECT_FALSE(other->state->balanced);
            EXPECT_LE(other->state->springRamp, 2000);
        }
        lift = std::max(lift, other->player->rootPhysics->position().y - standing);
    }
    EXPECT_TRUE(controller().reaching);
    ASSERT_TRUE(held);
    // Here the fists close on an arm and the other is lifted a little; held by
    // the trunk (the lab's grab) it rises by a good part of a metre.
    EXPECT_GT(lift, 0.01f);
    inputs().mouseLeft_input = inputs().mouseRight_input = false;
    steps(2);
    EXPECT_FALSE(holding());
    EXPECT_FALSE(other->state->isBeingPickedUp);
    EXPECT_FALSE(controller().grabDetectLeft->connectedJointLeft);
    EXPECT_FALSE(controller().grabDetectRight->connectedJointRight);
}

TEST_F(Grab, KnockingOutTheGrabberReleasesInTheSameStep) {
    inputs().mouseLeft_input = inputs().mouseRight_input = true;
    for (int i = 0; i < 100 && !holding(); ++i) steps(1);
    ASSERT_TRUE(holding());
    state().impactDir = {0, 0, -1};
    state().KnockedOut();
    steps(1);
    EXPECT_FALSE(holding());
    EXPECT_FALSE(other->state->isBeingPickedUp);
}

} // namespace
} // namespace bk::test
