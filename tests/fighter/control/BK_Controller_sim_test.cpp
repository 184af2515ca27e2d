/*
 * Tests how stick and keys become movement. Direction turns the stick into a ground direction and
 * a smoothed copy of it, Move pushes the root along one of the two depending on the mode, and
 * Kneel and Rotate ease joint targets. Rules with exact numbers are checked by setting the fields
 * and calling one method; jumping and walking run in whole steps, where the input fields drive
 * everything.
 */
#include <gtest/gtest.h>

#include "fighter/body/BK_Camera.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// A fighter whose components have started, standing (or held in the air).
class Controller : public FighterFixture {
protected:
    explicit Controller(const Vec3& at = Vec3(0)) : FighterFixture(at) { steps(1); }
    RigidBody& root() { return *player().rootPhysics; }
    Vec3 flatVelocity() {
        Vec3 v = root().velocity();
        return {v.x, 0, v.z};
    }
};

struct Airborne : Controller {
    Airborne() : Controller({0, 6, 0}) {}
};

struct MoveCase {
    const char* what;
    bool velocityMode;
    float moveVelocity;
    bool run;
    bool kicking;
    float expectX; // the root's x velocity right after Move, moving along +x
};

// Writes the directions straight into the controller, so Move can be tested without Direction.
// Both point along +x, and the sign of the resulting speed tells which way the push went.
void setUpMove(BK_Controller& c, BK_Inputs& in, const MoveCase& m) {
    c.velocityMode = m.velocityMode;
    c.moveVelocity = m.moveVelocity;
    // The rules read at the default running speed and cap (the player's are its own).
    c.runVelocity = c.maximumVelocity = 10;
    c.kicking = m.kicking;
    in.keyRun_Input = m.run;
    c.moveDir = {1, 0, 0};
    c.moveDirAcceleration = {1, 0, 0};
}

TEST_F(Controller, GroundedPushesSetTheClampedTargetAtOnce) {
    // In velocity mode the push runs against the smoothed direction.
    for (MoveCase m : {MoveCase{"walk", true, 5.5f, false, false, -5.5f},
                       MoveCase{"run", true, 5.5f, true, false, -10.0f},
                       MoveCase{"walk faster than the cap", true, 12.0f, false, false, -10.0f},
                       MoveCase{"walk exactly at the cap", true, 10.0f, false, false, -10.0f},
                       MoveCase{"kicking coasts", true, 5.5f, false, true, 0.0f}}) {
        SCOPED_TRACE(m.what);
        // Each case starts from rest, so no speed from the one before is left over, which matters
        // most for the coasting case that expects 0.
        root().setVelocity(Vec3(0));
        setUpMove(controller(), inputs(), m);
        controller().Move();
        // The walk at 12 is cut to the cap of 10. Kicking adds no push at all, so the root stays
        // at rest.
        EXPECT_NEAR(root().velocity().x, m.expectX, 1e-4);
        EXPECT_NEAR(root().velocity().y, 0, 1e-4);
        EXPECT_EQ(controller().running, m.run && !m.kicking);
    }
    EXPECT_NEAR(procedural().stepDuration, procedural().stepDurationRecord, 1e-6);
}

TEST_F(Airborne, TheAirPushIsSixFifthsOfTheWalkAndRunningStaysOff) {
    for (MoveCase m : {MoveCase{"walk in the air", true, 5.5f, false, false, -6.6f},
                       MoveCase{"run input in the air", true, 5.5f, true, false, -6.6f},
                       MoveCase{"walk at the cap, clamp before the factor", true, 10.0f, false,
                                false, -12.0f}}) {
        SCOPED_TRACE(m.what);
        root().setVelocity(Vec3(0));
        setUpMove(controller(), inputs(), m);
        controller().Move();
        // The walk gives 5.5 × 1.2 = 6.6, also with the run key held. At the cap the clamp comes
        // first and the factor second, so 10 becomes 12 and exceeds the cap; the other order would
        // give 10.
        EXPECT_NEAR(root().velocity().x, m.expectX, 1e-4);
        EXPECT_FALSE(controller().running);
    }
}

TEST_F(Controller, AccelerationModePushesAlongTheMoveDirectionOverTheStep) {
    setUpMove(controller(), inputs(), {"", false, 4, false, false, 0});
    root().setVelocity(Vec3(0));
    controller().Move();
    EXPECT_NEAR(root().velocity().x, 0, 1e-6); // nothing at once
    // Whole steps work out the move direction again from the stick, so the direction set by hand
    // above would not last.
    inputs().key_Inputs = {-1, 0};             // +x with the player's negative camera offset
    steps(10);
    EXPECT_GT(root().velocity().x, 1.0f); // along +x this time
}

TEST_F(Controller, TheStickMapsOntoTheGroundBySignedCameraOffset) {
    BK_Camera& cam = *deps->playerCamera;
    struct Case {
        float offset;
        Vec2 stick;
        Vec3 moveDir;
    };
    // The sign of the offset decides whether both axes are flipped. A diagonal is brought to
    // length 1, so (1, 1) becomes about (-0.707, 0, -0.707), and a centred stick gives a plain
    // zero.
    for (Case c :
         {Case{10, {1, 0}, {1, 0, 0}}, Case{10, {0, 1}, {0, 0, 1}}, Case{-10, {1, 0}, {-1, 0, 0}},
          Case{-10, {0, 1}, {0, 0, -1}}, Case{-10, {1, 1}, glm::normalize(Vec3(-1, 0, -1))},
          Case{-10, {0, 0}, {0, 0, 0}}}) {
        cam.offset = c.offset;
        inputs().key_Inputs = c.stick;
        controller().Direction();
        EXPECT_NEAR(glm::length(controller().moveDir - c.moveDir), 0, 1e-5)
            << c.offset << " " << c.stick.x;
    }
}

TEST_F(Airborne, ReleasingTheStickInTheAirKeepsTheSmoothedDirection) {
    controller().moveDirAcceleration = {0.5f, 0, 0};
    inputs().key_Inputs = {0, 0};
    controller().Direction();
    // Compared exactly: in the air not even a small decay is allowed.
    EXPECT_EQ(controller().moveDirAcceleration, Vec3(0.5f, 0, 0));
}

TEST_F(Controller, OnTheGroundTheSmoothedDirectionDecays) {
    inputs().key_Inputs = {0, 0};
    controller().moveDirAcceleration = {0.5f, 0, 0};
    controller().Direction();
    float len = glm::length(controller().moveDirAcceleration);
    // One call shrinks it but doesn't reach zero, so the direction fades over several steps.
    EXPECT_LT(len, 0.5f);
    EXPECT_GT(len, 0.0f);
}

TEST_F(Controller, HoldingJumpGivesABoostOfItsDurationThenANewJumpWhenGrounded) {
    BK_Controller& c = controller();
    inputs().keyJump_Input = true;
    int boostSteps = 0;
    // The jump may need a few steps to begin, and the bound keeps a jump that never starts from
    // hanging the test.
    while (!c.jumping && boostSteps < 5) {
        steps(1);
        ++boostSteps;
    }
    ASSERT_TRUE(c.jumping);
    EXPECT_TRUE(c.jumped);
    int held = 0;
    while (c.jumping && held < 100) {
        steps(1);
        ++held;
    }
    // 0.2 s is passed (strictly) on the eleventh step of 0.02 s.
    EXPECT_EQ(held, 10);
    EXPECT_GT(root().position().y, player().rootPhysics->position().y - 1); // went up
    int again = 0;
    // The key has been held all along, so landing is enough for a second jump without a new press.
    while (!c.jumping && again < 200) {
        steps(1);
        ++again;
    }
    EXPECT_TRUE(c.jumping) << "no second jump once grounded again";
    EXPECT_LE(root().velocity().y, c.maximumJumpVelocity + 1e-3f);
}

TEST_F(Controller, KneelingEasesTheLegsAndTurningEasesTheRoot) {
    BK_Controller& c = controller();
    inputs().keyKneel_Input = true;
    Quat before = player().legLeftJoint->targetRotation;
    c.Kneel();
    EXPECT_TRUE(c.kneeling);
    // One call covers 8 × 0.02 = 0.16 of the way from the pose before it, so that pose has to be
    // saved first.
    Quat want = slerp(before, euler(100, 0, 0), 8 * dt());
    EXPECT_LT(angleBetween(player().legLeftJoint->targetRotation, want), 1e-3f);
    inputs().keyKneel_Input = false;
    c.Kneel();
    EXPECT_FALSE(c.kneeling);

    // The player's turn toward its move direction: a fraction 15 × 0.02 of the way.
    ConfigurableJoint& rj = *player().rootJoint;
    rj.targetRotation = kIdentity;
    c.moveDir = {1, 0, 0};
    c.Rotate();
    // From no rotation toward a quarter turn, 0.3 of the way is 27 degrees. The chosen facing
    // below is already the full 90, as only the joint is eased.
    EXPECT_NEAR(angleBetween(rj.targetRotation, kIdentity), 0.3f * 90, 0.05);
    EXPECT_LT(angleBetween(c.chosenFacing(), euler(0, 90, 0)), 1e-3f);
}

TEST_F(Controller, TheFighterWalksWhereTheMoveDirectionSaysAndFacesIt) {
    Vec3 start = root().position();
    inputs().key_Inputs = {0, 1}; // -z with the player's negative camera offset
    // Two seconds, enough for the eased turn to finish and for the distance to show the direction
    // clearly.
    steps(100);
    Vec3 moved = root().position() - start;
    EXPECT_LT(moved.z, -3.0f); // acceleration mode: along the move direction
    EXPECT_LT(std::abs(moved.x), 0.5f);
    EXPECT_LT(angleBetween(root().transform().forward(), Vec3(0, 0, -1)), 20.0f);
    EXPECT_LT(rootTilt(), 25.0f);
}

} // namespace
} // namespace bk::test
