/*
 * Plays a complete fighter over simulated seconds and judges what comes out: height, tilt, drift,
 * steps taken and time to get up. Each test lets the fighter settle, disturbs it with an impulse,
 * the stick, a knock-out or a drop, and then advances in steps of 0.02 s. The helpers that count
 * steps or wait for recovery advance the simulation themselves, so anything read after them is
 * from that later moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fighter/FighterMeasures.h"
#include "fighter/FighterMotion.h"
#include "platform/scene/SceneObject.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// What a player sees of a fighter over simulated seconds.
class FighterSim : public FighterFixture {
protected:
    // Half a second to settle, so the starting values aren't taken during the first landing.
    FighterSim() { steps(25); }

    float headHeight() const { return player().headPhysics->position().y; }
    bool upright() const { return bk::upright(*deps); }
    // How far off balance the balance rule sees the fighter.
    float balanceOffset() const {
        const BK_Procedural& p = procedural();
        return glm::distance(p.centerMassPoint->position(), p.centerCheckPoint->position());
    }
    // Steps n times; how many steps the legs began meanwhile.
    int stepsTaken(int n) {
        const BK_Procedural& p = procedural();
        int taken = 0;
        for (int i = 0; i < n; ++i) {
            bool left = p.steppingLeft(), right = p.steppingRight();
            steps(1);
            // Counts only changes from not stepping to stepping. A leg already in the air at the
            // start is left out, and both legs starting in the same step count as two.
            taken += (p.steppingLeft() && !left) + (p.steppingRight() && !right);
        }
        return taken;
    }

    // Steps until the fighter is balanced and upright and stays so for a
    // second; the seconds from now until that stretch began, or -1.
    double secondsToRecover(double within) {
        // Rounded, since a quotient just below a whole number would otherwise lose a step.
        int limit = int(std::lround(within / 0.02));
        int since = -1;
        // The 50 extra steps let a stretch that begins at the limit prove itself. Within 6 s the
        // limit is 300: a stretch from step 300 is confirmed at step 350 and gives 6 s, while one
        // from step 301 runs out and gives -1.
        for (int i = 1; i <= limit + 50; ++i) {
            steps(1);
            if (!upright())
                since = -1;
            else if (since < 0)
                since = i;
            if (since > 0 && i - since >= 50) return since * 0.02;
        }
        return -1;
    }
};

TEST_F(FighterSim, StandsAMinuteWithoutSaggingTiltingOrWandering) {
    Vec3 start = player().rootPhysics->position();
    float rest = headHeight(), lowest = rest, tilt = 0, drift = 0;
    for (int i = 0; i < 3000; ++i) {
        steps(1);
        // The extremes of the whole minute are kept, so a short dip that heals before the end
        // still fails the test.
        lowest = std::min(lowest, headHeight());
        tilt = std::max(tilt, rootTilt());
        Vec3 d = player().rootPhysics->position() - start;
        drift = std::max(drift, std::hypot(d.x, d.z));
    }
    EXPECT_GE(lowest, 0.9f * rest);
    EXPECT_LE(tilt, 10);
    EXPECT_LT(drift, 0.5f);
    EXPECT_TRUE(state().balanced);
}

class Shove : public FighterSim, public testing::WithParamInterface<int> {};

TEST_P(Shove, From150NsTheFighterIsBalancedAgainWithin6Seconds) {
    // Parameter 0 pushes along +z and 2 along +x, in turns of 45 degrees.
    float a = GetParam() * 45.0f * kDeg2Rad;
    player().bodyUpperPhysics->addForce(150.0f * Vec3(std::sin(a), 0, std::cos(a)),
                                        ForceMode::Impulse);
    double t = secondsToRecover(6);
    EXPECT_GE(t, 0) << "not balanced and upright again";
    EXPECT_LE(t, 6);
}

// The end of the range is left out: 0 to 7, thus 0 to 315 degrees.
INSTANTIATE_TEST_SUITE_P(EightWays, Shove, testing::Range(0, 8));

TEST_F(FighterSim, StandingItIsWellInsideTheLeanDistance) {
    float widest = 0;
    for (int i = 0; i < 250; ++i) {
        steps(1);
        widest = std::max(widest, balanceOffset());
    }
    // Close to it, the least nudge would make the fighter stagger.
    EXPECT_LT(widest, 0.12f);
    EXPECT_FALSE(procedural().offBalanced());
}

// A shove, N·s, and where it comes from, degrees round from the fighter's front.
struct ShoveCase {
    float impulse, degrees;
};
class ShoveStep : public FighterSim, public testing::WithParamInterface<ShoveCase> {};

TEST_P(ShoveStep, TheLegsCatchItWithAStepInsideAMetre) {
    const BK_Player& p = player();
    const Vec3 start = p.rootPhysics->position();
    float a = GetParam().degrees * kDeg2Rad;
    p.bodyUpperPhysics->addForce(GetParam().impulse * Vec3(std::sin(a), 0, std::cos(a)),
                                 ForceMode::Impulse);
    // This call also passes the three seconds, so the distance below is measured at their end.
    EXPECT_GE(stepsTaken(150), 1);
    Vec3 moved = p.rootPhysics->position() - start;
    EXPECT_LT(std::hypot(moved.x, moved.z), 1.0f);
    // Caught: not still stepping three seconds on, and standing.
    EXPECT_FALSE(procedural().walking());
    EXPECT_TRUE(upright());
}

// From 150 N·s the legs must step; at 300 N·s the floor's friction alone
// would let the fighter slide about 2 m.
INSTANTIATE_TEST_SUITE_P(FromAnySide, ShoveStep,
                         testing::Values(ShoveCase{150, 0}, ShoveCase{150, 90}, ShoveCase{150, 180},
                                         ShoveCase{150, 225}, ShoveCase{300, 45},
                                         ShoveCase{300, 135}, ShoveCase{300, 270},
                                         ShoveCase{300, 315}));

TEST_F(FighterSim, LettingGoOfTheStickAtAWalkItSlidesToAStopWithoutStumbling) {
    inputs().key_Inputs = {0, 1};
    steps(100);
    // Makes sure the stop begins from a real walk; a fighter that never got going would pass the
    // rest.
    ASSERT_GT(glm::length(flatten(player().rootPhysics->velocity())), 4.0f);
    inputs().key_Inputs = {0, 0};
    bool offBalance = false;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        // Gathered over every step, because a short stumble would be over by the end.
        offBalance = offBalance || procedural().offBalanced();
    }
    EXPECT_FALSE(offBalance);
    EXPECT_TRUE(upright());
}

TEST_F(FighterSim, AKnockOutLiesTwoSecondsAndStandsAfterFour) {
    BK_State& s = state();
    s.impactDir = {0, 0, -1};
    s.KnockedOut();
    int lying = 0;
    // The bound of 500 steps, 10 s, ends the loop if the fighter never turns active.
    while (!s.active && lying < 500) {
        steps(1);
        ++lying;
    }
    // 101 grounded steps to pass 2 s, the next one turns it active.
    EXPECT_NEAR(lying * 0.02, 2.04, 0.021);
    EXPECT_LT(headHeight(), 0.5f);
    double t = secondsToRecover(4);
    EXPECT_GE(t, 0);
    // The recovery is counted from the end of the lying time, hence the sum. Without the stick the
    // ramp needs 60000 / 600 = 100 steps, 2 s on top of the 2.04 s.
    EXPECT_NEAR(lying * 0.02 + t, 4.0, 0.5);
    EXPECT_FALSE(s.isKnockedOut);
    EXPECT_FALSE(s.knockedOutStars);
}

TEST_F(FighterSim, ARampOfHalfASecondWithTheStickAndNearlyTwoWithout) {
    struct Case {
        Vec2 stick;
        int steps;
    };
    // The root spring climbs to 60000 by 2000 a step with the stick and by 666.7 without it, which
    // makes 30 and 90 steps, or 0.6 s and 1.8 s.
    for (Case c : {Case{{0, 1}, 30}, Case{{0, 0}, 90}}) {
        SCOPED_TRACE(c.steps);
        inputs().key_Inputs = c.stick;
        goLimp();
        int n = 0;
        do {
            steps(1);
            ++n;
        } while (!state().balanced && n < 200);
        EXPECT_EQ(n, c.steps);
        // The stick is released and a second passes, so the next case goes limp from standing and
        // not from a walk.
        inputs().key_Inputs = {0, 0};
        steps(50);
        EXPECT_TRUE(upright());
    }
}

TEST_F(FighterSim, AJumpKeepsTheSpringsRisingAndGoesLimpFromTheFirstFallingStep) {
    BK_Player& p = player();
    // All bodies get the same speed, so the fighter rises as one piece and the joints aren't
    // jerked.
    for (const Handle<ConfigurableJoint>& j : p.playerJoints) j->body()->setVelocity({0, 6, 0});
    bool limp = false;
    for (int i = 0; i < 200 && !limp; ++i) {
        // Read before the step, as this is the speed the fighter had going into it. The 0.5 m/s
        // margin leaves the steps around the top unjudged.
        float vy = p.rootPhysics->velocity().y;
        steps(1);
        limp = p.rootJoint->slerpDrive.spring == 0;
        if (vy > 0.5f) {
            EXPECT_FALSE(limp) << "went limp while still rising, step " << i;
        }
    }
    EXPECT_TRUE(limp);
    EXPECT_LT(p.rootPhysics->velocity().y, 0.5f);
    EXPECT_GE(secondsToRecover(4), 0);
}

TEST_F(FighterSim, DroppedFromTwoAndAHalfMetresItLandsAndStands) {
    SceneObject& other = spawnFighter({3, 2.5f, 0});
    BK_Dependencies& d = *other.getComponent<BK_Dependencies>();
    bool limp = false;
    int n = 0;
    while (n < 250) {
        steps(1);
        ++n;
        limp = limp || !d.state->active;
        // Being upright counts only after it has been limp, otherwise the loop could end before
        // the landing.
        if (limp && bk::upright(d)) break;
    }
    EXPECT_TRUE(limp);
    EXPECT_LT(n, 150) << "still not standing " << n * 0.02 << " s after the drop";
}

TEST_F(FighterSim, TheContainerStaysUnderTheFighterAndCarriesIt) {
    const BK_Player& p = player();
    p.bodyUpperPhysics->addForce({300, 0, 0}, ForceMode::Impulse);
    steps(150);
    Vec3 root = p.rootPhysics->position(), box = p.playerContainer->position();
    // The container must have had somewhere to follow; at the origin the two checks below would
    // pass without any following.
    ASSERT_GT(root.x, 0.5f);
    EXPECT_NEAR(box.x, root.x, 1e-3f);
    EXPECT_NEAR(box.z, root.z, 1e-3f);

    // Moving the container object moves the whole fighter, which keeps standing.
    Transform& t = p.playerContainer->transform();
    Vec3 head = p.headPhysics->position();
    t.setPosition(t.position() + Vec3(0, 0, 4));
    steps(1);
    // The head is a body of its own, so its shift of 4 m shows that the move reached more than the
    // container.
    EXPECT_NEAR(p.headPhysics->position().z - head.z, 4, 0.05f);
    steps(100);
    EXPECT_TRUE(upright());
}

} // namespace
} // namespace bk::test
