/*
 * Tests the fighter's gait, balance and rest pose one call at a time. The fixture runs a single
 * engine step to start the fighter; from then on the tests set inputs and flags by hand and call
 * the procedural methods directly, so bodies stay put and each result can be worked out exactly.
 * Most methods act by easing a joint's target rotation, so a test notes the old target, makes the
 * call and compares with the same ease done here. The last tests cover which joints a move keeps
 * from the rest pose, and the legs in the air.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fighter/JointOwnership.h"
#include "platform/scene/SceneObject.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// Where a rate-k ease of one 0.02 s step lands.
Quat eased(const Quat& from, const Quat& to, float k) {
    // The share covered is 0.02 times k: 0.06 at rate 3, 0.16 at 8 and 0.4 at 20. From rate 50 up
    // the clamp makes it land on the target.
    return slerp(from, to, std::clamp(0.02f * k, 0.0f, 1.0f));
}
bool near(const Quat& a, const Quat& b) {
    return angleBetween(a, b) < 0.01f;
}

// A started fighter whose gait and balance are called step by step by hand.
class Gait : public FighterFixture {
protected:
    // The step lets the fighter start, which is when the rest pose and step values are recorded.
    Gait() { steps(1); }

    // One gait step with the move input as given.
    void step() {
        // The prediction goes first because it decides whether the fighter walks and which foot
        // steps; the walk then moves the legs by that decision.
        procedural().StepPrediction();
        procedural().Walk();
    }
};

class FallingGait : public FighterFixture {
protected:
    // Starts 4 up, so that the fighter is still off the ground after its first step.
    FallingGait() : FighterFixture({0, 4, 0}) { steps(1); }
};

TEST_F(Gait, RecordsTheRestPoseAtStart) {
    const BK_Procedural& proc = procedural();
    const BK_Player& p = player();
    EXPECT_EQ(proc.stepDurationRecord, 0.27f);
    EXPECT_EQ(proc.stepHeightRecord, 0.18f);
    EXPECT_EQ(proc.bodyUpperTarget, p.bodyUpperJoint->targetRotation);
    // The bend starts out equal to the upper body's rest target.
    EXPECT_EQ(proc.bendTargetRotation, proc.bodyUpperTarget);
    // The template bends the elbows a little at rest, mirrored on the right.
    EXPECT_TRUE(near(proc.handLeftTarget, euler(12, 0, 0)));
    EXPECT_TRUE(near(proc.handRightTarget, euler(12, 0, 0)));
    EXPECT_EQ(proc.legLeftTarget, kIdentity);
}

TEST_F(Gait, TheCentreOfMassWeighsEveryAttachedPart) {
    BK_Player& p = player();
    RigidBody* parts[] = {
        p.rootPhysics.get(),     p.bodyLowerPhysics.get(), p.bodyUpperPhysics.get(),
        p.headPhysics.get(),     p.armLeftPhysics.get(),   p.armRightPhysics.get(),
        p.handLeftPhysics.get(), p.handRightPhysics.get(), p.legLeftPhysics.get(),
        p.legRightPhysics.get(), p.footLeftPhysics.get(),  p.footRightPhysics.get()};
    float mass = 0;
    Vec3 sum{0};
    for (RigidBody* b : parts) {
        mass += b->mass();
        sum += b->mass() * b->position();
    }
    procedural().CenterOfMass();
    // The expected point is the mean of the twelve part positions weighted by mass, worked out
    // apart from the code under test. The marker must sit at the same point as the returned value.
    EXPECT_LT(glm::distance(procedural().centerOfMass(), sum / mass), 1e-4f);
    EXPECT_LT(glm::distance(procedural().centerMassPoint->position(), sum / mass), 1e-4f);
}

TEST_F(Gait, LosingAFootStopsStepPredictionForGood) {
    BK_Player& p = player();
    BK_Procedural& proc = procedural();
    sever(*p.footLeftJoint, p.footLeftJointDrive);
    proc.CenterOfMass();
    EXPECT_FALSE(proc.enableStepPrediction);
    // That frame's result leaves the foot out...
    Vec3 without = proc.centerOfMass();
    float m = 0;
    Vec3 s{0};
    for (const Handle<ConfigurableJoint>& j : p.playerJoints) {
        // Skipping the lost foot by its joint leaves eleven parts in the expected mean.
        if (j.get() == p.footLeftJoint.get()) continue;
        RigidBody& b = *j->body();
        m += b.mass();
        s += b.mass() * b.position();
    }
    EXPECT_LT(glm::distance(without, s / m), 1e-4f);
    // ...and from then on the marker stays where it was.
    proc.centerMassPoint->setPosition({5, 5, 5});
    proc.CenterOfMass();
    // No part is near this point, so any further update would have pulled the marker away from it.
    EXPECT_EQ(proc.centerMassPoint->position(), Vec3(5, 5, 5));
}

TEST_F(Gait, StepPredictionWalksOnMoveInputOrAnOpponentsDirection) {
    BK_Procedural& proc = procedural();
    proc.StepPrediction();
    EXPECT_FALSE(proc.walking());
    inputs().key_Inputs = {0, 1};
    proc.StepPrediction();
    EXPECT_TRUE(proc.walking());
    inputs().key_Inputs = {0, 0};
    controller().moveDir = {1, 0, 0};
    proc.StepPrediction();
    // A move direction alone does not make a player's fighter walk; it counts once simpleAI is
    // set.
    EXPECT_FALSE(proc.walking());
    inputs().simpleAI = true;
    proc.StepPrediction();
    EXPECT_TRUE(proc.walking());
}

TEST_F(Gait, AnOpponentOnTheMoveDoesNoBalanceWork) {
    BK_Procedural& proc = procedural();
    inputs().simpleAI = true;
    controller().moveDir = {0, 0, 1};
    // With both limits at 0 even a slight lean would count as off balance, so staying balanced
    // shows that the work was skipped.
    proc.pushUpLeanDistance = 0;
    proc.offBalanceLeanDistance = 0;
    Quat lower = player().bodyLowerJoint->targetRotation;
    proc.Balance();
    EXPECT_FALSE(proc.offBalanced());
    EXPECT_EQ(player().bodyLowerJoint->targetRotation, lower);
}

TEST_F(Gait, TheBandsOfTheBalanceRule) {
    BK_Procedural& proc = procedural();
    BK_Player& p = player();
    proc.Balance(); // places the check point
    // No engine step follows, so this distance stays exact and the limits below can be set right
    // on it or just beside it.
    float d = glm::distance(proc.centerMassPoint->position(), proc.centerCheckPoint->position());
    float mz = proc.centerMassPoint->localPosition().z;
    float cz = proc.centerCheckPoint->localPosition().z;
    // The sign of the lean comes from which point lies further along z. With equal values the
    // expected direction could not be told, so the test stops.
    ASSERT_NE(mz, cz);
    Quat lean = mz > cz ? euler(-60, 0, 0) : euler(60, 0, 0);

    // Exactly on the push-up distance the lean, tested first, wins.
    proc.offBalanceLeanDistance = 0;
    proc.pushUpLeanDistance = d;
    Quat lower = p.bodyLowerJoint->targetRotation;
    proc.Balance();
    EXPECT_FALSE(proc.offBalanced());
    EXPECT_TRUE(near(p.bodyLowerJoint->targetRotation, eased(lower, lean, 3)));

    // Past it: push-up, off balance; shorter and higher steps from the next step.
    proc.pushUpLeanDistance = std::nextafter(d, 0.0f);
    proc.Balance();
    EXPECT_TRUE(proc.offBalanced());
    // The first call only sets the off balance flag; the second finds it set and scales the
    // recorded values, giving 0.189 for the duration and 0.216 for the height.
    proc.Balance();
    EXPECT_FLOAT_EQ(proc.stepDuration, 0.27f * 0.7f);
    EXPECT_FLOAT_EQ(proc.stepHeight, 0.18f * 1.2f);

    // Close again: settles, step values back.
    proc.offBalanceLeanDistance = d + 1;
    proc.pushUpLeanDistance = d + 2;
    proc.Balance();
    EXPECT_FALSE(proc.offBalanced());
    EXPECT_EQ(proc.stepDuration, 0.27f);
    EXPECT_EQ(proc.stepHeight, 0.18f);
}

TEST_F(Gait, OffBalanceWithTheRunKeyKeepsStepValuesAndPoses) {
    BK_Procedural& proc = procedural();
    BK_Player& p = player();
    proc.offBalanceLeanDistance = proc.pushUpLeanDistance = 0;
    proc.Balance();
    ASSERT_TRUE(proc.offBalanced());
    // Neither value is a recorded or a scaled one, so any write to them would show.
    proc.stepDuration = 1;
    proc.stepHeight = 2;
    inputs().keyRun_Input = true;
    Quat lower = p.bodyLowerJoint->targetRotation;
    Quat arm = p.armLeftJoint->targetRotation;
    proc.Balance();
    EXPECT_EQ(proc.stepDuration, 1);
    EXPECT_EQ(proc.stepHeight, 2);
    EXPECT_EQ(p.bodyLowerJoint->targetRotation, lower);
    EXPECT_EQ(p.armLeftJoint->targetRotation, arm);
    EXPECT_TRUE(proc.offBalanced());
}

TEST_F(Gait, FeetLevelWithEachOtherBothStand) {
    BK_Player& p = player();
    // Both feet get the same local z, so neither is further back and neither has a reason to step.
    p.footLeftPhysics->transform().setLocalPosition(
        {p.footLeftPhysics->transform().localPosition().x, 0.5f, 0});
    p.footRightPhysics->transform().setLocalPosition(
        {p.footRightPhysics->transform().localPosition().x, 0.5f, 0});
    inputs().key_Inputs = {0, 1};
    Quat leg = p.legRightJoint->targetRotation;
    step();
    EXPECT_FALSE(procedural().steppingLeft() || procedural().steppingRight());
    // A standing leg still moves: it eases at rate 8 towards its rest target turned by a fixed
    // angle.
    EXPECT_TRUE(near(p.legRightJoint->targetRotation,
                     eased(leg, procedural().legRightTarget * euler(-20, 0, -10), 8)));
}

TEST_F(Gait, TheFootFurtherBackStepsAndTheSidesAlternate) {
    BK_Player& p = player();
    BK_Procedural& proc = procedural();
    Transform& right = p.footRightPhysics->transform();
    // Back means a smaller local z, so this picks the right foot for the first step.
    right.setLocalPosition(right.localPosition() - Vec3(0, 0, 0.05f));
    inputs().key_Inputs = {0, 1};
    Quat leg = p.legRightJoint->targetRotation, foot = p.footRightJoint->targetRotation;
    step();
    ASSERT_TRUE(proc.steppingRight());
    EXPECT_FALSE(proc.steppingLeft());
    // The lift adds to the stored x and nothing else.
    EXPECT_FLOAT_EQ(p.legRightJoint->targetRotation.x, leg.x + 0.18f * 0.09f);
    EXPECT_EQ(p.legRightJoint->targetRotation.w, leg.w);
    EXPECT_FLOAT_EQ(p.footRightJoint->targetRotation.x, foot.x + 2 * (0.18f * 0.06f));
    // 14 steps of 0.02 s pass 0.27 s; the left side starts in the same call.
    for (int i = 1; i < 13; ++i) step();
    EXPECT_TRUE(proc.steppingRight());
    step();
    EXPECT_FALSE(proc.steppingRight());
    EXPECT_TRUE(proc.steppingLeft());
    EXPECT_GT(proc.stepLeftSeconds(), 0);
}

TEST_F(Gait, StoppingMidStepStopsTheLiftAndThenClearsThePhase) {
    BK_Player& p = player();
    BK_Procedural& proc = procedural();
    Transform& right = p.footRightPhysics->transform();
    right.setLocalPosition(right.localPosition() - Vec3(0, 0, 0.05f));
    inputs().key_Inputs = {0, 1};
    step();
    step();
    inputs().key_Inputs = {0, 0};
    Quat leg = p.legRightJoint->targetRotation;
    // The call that finds the input gone ends the walking, so the leg is not lifted again, but it
    // leaves the phase set. The next prediction clears the phase and its time.
    step();
    EXPECT_EQ(p.legRightJoint->targetRotation, leg);
    EXPECT_TRUE(proc.steppingRight());
    proc.StepPrediction();
    EXPECT_FALSE(proc.steppingRight() || proc.steppingLeft());
    EXPECT_EQ(proc.stepRightSeconds(), 0);
}

TEST_F(Gait, AJumpWhileKickingLeavesTheLegsToTheKick) {
    BK_Player& p = player();
    controller().jumping = true;
    controller().kicking = true;
    Quat leg = p.legLeftJoint->targetRotation, foot = p.footRightJoint->targetRotation;
    Quat lower = p.bodyLowerJoint->targetRotation, arm = p.armLeftJoint->targetRotation;
    procedural().Jumping();
    EXPECT_EQ(p.legLeftJoint->targetRotation, leg);
    EXPECT_EQ(p.footRightJoint->targetRotation, foot);
    // The trunk and arms still take the jump pose, 0.36 and 0.2 of the way in one call.
    EXPECT_TRUE(near(p.bodyLowerJoint->targetRotation, eased(lower, euler(60, 0, 0), 18)));
    EXPECT_TRUE(near(p.armLeftJoint->targetRotation, eased(arm, euler(-60, 0, 15), 10)));
}

TEST_F(Gait, RunningWithASeveredHandLeavesThatArmsDrive) {
    BK_Player& p = player();
    sever(*p.handLeftJoint, p.handLeftJointDrive);
    inputs().key_Inputs = {0, 1};
    inputs().keyRun_Input = true;
    Quat arm = p.armLeftJoint->targetRotation;
    // Run needs the walking state, so the prediction has to come before it.
    procedural().StepPrediction();
    procedural().Run();
    // The arm without a hand keeps its own spring while the whole arm gets the stiffer pose
    // spring. Its target still swings with the run, as the last check shows.
    EXPECT_EQ(p.armLeftJoint->slerpDrive.spring, p.armLeftSpring);
    EXPECT_EQ(p.armRightJoint->slerpDrive.spring, p.armsPoseSpring);
    EXPECT_TRUE(near(p.armLeftJoint->targetRotation, eased(arm, euler(-60, 0, 0), 8)));

    // The first walking step without the key gives the arms their own records back.
    inputs().keyRun_Input = false;
    procedural().Run();
    EXPECT_TRUE(procedural().runArmsRestored());
    EXPECT_EQ(p.armRightJoint->slerpDrive.spring, p.armRightSpring);
}

TEST_F(Gait, StandingStillEasesEveryJointBackToRest) {
    BK_Player& p = player();
    BK_Procedural& proc = procedural();
    // The order must match the rest targets below, entry by entry. The root joint is not among
    // these eleven.
    ConfigurableJoint* joints[] = {
        p.bodyLowerJoint.get(), p.bodyUpperJoint.get(), p.headJoint.get(),
        p.armLeftJoint.get(),   p.handLeftJoint.get(),  p.armRightJoint.get(),
        p.handRightJoint.get(), p.legLeftJoint.get(),   p.footLeftJoint.get(),
        p.legRightJoint.get(),  p.footRightJoint.get()};
    const Quat* rest[] = {&proc.bodyLowerTarget, &proc.bodyUpperTarget, &proc.headTarget,
                          &proc.armLeftTarget,   &proc.handLeftTarget,  &proc.armRightTarget,
                          &proc.handRightTarget, &proc.legLeftTarget,   &proc.footLeftTarget,
                          &proc.legRightTarget,  &proc.footRightTarget};
    Quat away = euler(30, 20, 10);
    for (ConfigurableJoint* j : joints) j->targetRotation = away;
    // While the head is tracking, the rest pose must leave it alone, so the loop expects the head
    // to stay where it was put.
    controller().headTracking = true;
    proc.RestorePlayerPose();
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(joints[i]->object().name);
        if (joints[i] == p.headJoint.get())
            EXPECT_EQ(joints[i]->targetRotation, away);
        else
            EXPECT_TRUE(near(joints[i]->targetRotation, eased(away, *rest[i], 20)));
    }
}

// A move that holds joints, set by hand before one rest pose step.
struct HeldCase {
    // The first six flags set up the move and the last four are the expected outcome. The cases
    // fill them by position, so a new field has to be added to each case in the same place.
    const char* move;
    bool punch, reachLeft, aimRight, kick, kneel, run;
    // What the rest pose may bring back.
    bool trunk, leftArm, rightArm, legs;
};

class RestPoseLeaves : public Gait, public testing::WithParamInterface<HeldCase> {};

// The rest pose brings back exactly the joints the named rules leave it.
TEST_P(RestPoseLeaves, TheJointsAMoveHolds) {
    const HeldCase& m = GetParam();
    BK_Player& p = player();
    BK_Controller& c = controller();
    c.punching = m.punch;
    // A left reach raises both the flag for its side and the common one.
    c.reachingLeft = c.reaching = m.reachLeft;
    weapons().shootingRight = m.aimRight;
    c.kicking = m.kick;
    c.kneeling = m.kneel;
    c.running = m.run;
    struct Group {
        const char* name;
        ConfigurableJoint* joint;
        bool mayMove;
    };
    // One joint stands for each group, which is enough to show whether the rest pose touched it.
    const Group groups[] = {
        {"trunk", p.bodyUpperJoint.get(), m.trunk},
        {"left arm", p.armLeftJoint.get(), m.leftArm},
        {"right arm", p.armRightJoint.get(), m.rightArm},
        {"legs", p.legLeftJoint.get(), m.legs},
    };
    // The rules are asked directly first, then the rest pose is run and must agree with them, so a
    // rule and its use cannot drift apart unseen.
    EXPECT_EQ(restMayMoveTrunk(c, false), m.trunk);
    EXPECT_EQ(restMayMoveArm(c, weapons(), false, false), m.leftArm);
    EXPECT_EQ(restMayMoveArm(c, weapons(), true, false), m.rightArm);
    EXPECT_EQ(restMayMoveLegs(state(), c, false), m.legs);
    const Quat away = euler(30, 20, 10);
    for (const Group& g : groups) g.joint->targetRotation = away;
    procedural().RestorePlayerPose();
    for (const Group& g : groups) {
        SCOPED_TRACE(std::string(m.move) + ", " + g.name);
        // Any ease leaves the starting rotation, so a plain inequality tells whether the joint was
        // moved, however small the change.
        EXPECT_EQ(g.joint->targetRotation != away, g.mayMove);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, RestPoseLeaves,
    testing::Values(
        // A punch holds both arms and the trunk; a reach only its own arm,
        // though it holds the trunk; an aim its arm; a kick or a kneel the
        // legs; a run everything above the legs.
        HeldCase{"punch", true, false, false, false, false, false, false, false, false, true},
        HeldCase{"left reach", false, true, false, false, false, false, false, false, true, true},
        HeldCase{"right aim", false, false, true, false, false, false, true, true, false, true},
        HeldCase{"kick", false, false, false, true, false, false, true, true, true, false},
        HeldCase{"kneel", false, false, false, false, true, false, true, true, true, false},
        HeldCase{"run", false, false, false, false, false, true, false, false, false, true}),
    [](const testing::TestParamInfo<HeldCase>& i) {
        std::string n = i.param.move;
        // GoogleTest does not allow spaces in a parameter's name, so "left reach" becomes
        // "left_reach".
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(FallingGait, RisingTucksTheKneesFallingReachesForTheGround) {
    BK_Player& p = player();
    BK_Procedural& proc = procedural();
    Quat leg = p.legLeftJoint->targetRotation, foot = p.footRightJoint->targetRotation;
    // The sign of the vertical velocity picks the pose. The call follows with no physics step
    // between, so gravity cannot change the value first.
    p.rootPhysics->setVelocity({0, 2, 0});
    proc.InAir();
    EXPECT_TRUE(near(p.legLeftJoint->targetRotation, eased(leg, euler(90, 30, 30), 15)));
    EXPECT_TRUE(near(p.footRightJoint->targetRotation, eased(foot, euler(-80, 90, -90), 8)));

    // The first call has moved the leg, so the starting rotation is read again before the falling
    // ease is worked out from it.
    leg = p.legLeftJoint->targetRotation;
    Quat arm = p.armRightJoint->targetRotation;
    p.rootPhysics->setVelocity({0, -2, 0});
    proc.InAir();
    // Rate 15 covers 0.3 of the way, here towards the rest target turned further, whereas the
    // rising pose above is a fixed rotation.
    EXPECT_TRUE(
        near(p.legLeftJoint->targetRotation, eased(leg, proc.legLeftTarget * euler(90, 5, 0), 15)));
    EXPECT_TRUE(
        near(p.armRightJoint->targetRotation, eased(arm, glm::inverse(euler(0, 60, 0)), 8)));
}

} // namespace
} // namespace bk::test
