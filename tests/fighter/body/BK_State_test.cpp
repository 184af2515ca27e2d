/*
 * Checks how a fighter goes limp, waits and regains its joint springs. Balance decides from ground
 * contact, vertical speed and the knock-out timer whether the fighter is limp or recovering, and
 * ActiveMode then raises the root spring step by step until it reaches the recorded value.
 * KnockedOut and Damaged add pushes and effects on top. They share the flags active, balanced and
 * isKnockedOut and the value springRamp, so many tests set these by hand and call one method
 * directly, while tests about stars and the death screen run whole frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/FighterTemplate.h"
#include "game/CointainerManager.h"
#include "platform/scene/SceneObject.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// A fighter whose first frame has run, so every component has started.
class FighterState : public FighterFixture {
protected:
    FighterState() {
        effects = &engine.createObject("Effects");
        steps(1);
        // Set after the first frame because starting up also fills this field from the scene's
        // containers, as the last test shows.
        state().particleContainer = &effects->transform();
    }
    SceneObject* effects = nullptr;
};

// One stepped in the air, 4 m up.
class AirborneState : public FighterFixture {
protected:
    AirborneState() : FighterFixture({0, 4, 0}) { steps(1); }
};

TEST_F(FighterState, StartsStandingWithTheRootSpringRecorded) {
    const BK_State& s = state();
    EXPECT_TRUE(s.isAlive && s.active && s.balanced && s.isGrounded);
    EXPECT_FALSE(s.isKnockedOut);
    EXPECT_EQ(s.rootSpringTarget(), 60000);
    EXPECT_EQ(s.springRamp, 60000);
    EXPECT_EQ(s.groundHit().object.get(), ground);
}

TEST_F(FighterState, RampRateFollowsKnockOutAndMoveInput) {
    struct Case {
        bool knockedOut;
        Vec2 stick;
        float perStep; // k × 1000 × 0.02
    };
    // Against the record of 60000 these rates mean 100 steps when knocked out without the stick
    // (600 a step), 90 when merely limp (666.7) and 30 with the stick (2000). The half-pushed
    // stick earns the full rate.
    const Case cases[] = {
        {true, {0, 0}, 30 * 1000 * 0.02f},
        {true, {0, 1}, 100 * 1000 * 0.02f},
        {false, {0, 0}, 100.0f / 3 * 1000 * 0.02f},
        {false, {0.5f, 0}, 100 * 1000 * 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "knocked out " << c.knockedOut << " stick " << c.stick.x
                                        << "," << c.stick.y);
        BK_State& s = state();
        s.active = true;
        s.balanced = false;
        s.isKnockedOut = c.knockedOut;
        // The ramp is cleared for each case, so its value after one call is exactly one step's
        // gain.
        s.springRamp = 0;
        inputs().key_Inputs = c.stick;
        s.ActiveMode();
        EXPECT_NEAR(s.springRamp, c.perStep, 1e-3f);
        EXPECT_NEAR(player().rootJoint->slerpDrive.spring, c.perStep, 1e-3f);
        EXPECT_EQ(player().rootJoint->slerpDrive.damper, state().recoveryDamper);
    }
}

TEST_F(FighterState, KnockOutRecoveryTucksTheLegsOnTheRampingRootRecord) {
    BK_State& s = state();
    BK_Player& p = player();
    BK_Procedural& proc = procedural();
    s.RagdollMode();
    s.active = true;
    s.ActiveMode();
    struct Leg {
        ConfigurableJoint& joint;
        const Quat& rest;
        Vec3 e;
    };
    // The right side mirrors the left: x stays the same while y and z change sign.
    const Leg legs[] = {{*p.legLeftJoint, proc.legLeftTarget, {0, 10, 30}},
                        {*p.footLeftJoint, proc.footLeftTarget, {-100, 10, 0}},
                        {*p.legRightJoint, proc.legRightTarget, {0, -10, -30}},
                        {*p.footRightJoint, proc.footRightTarget, {-100, -10, 0}}};
    for (const Leg& l : legs) {
        SCOPED_TRACE(l.joint.object().name);
        // The ramp started from 0 and gained one knocked-out step without the stick, 30 × 1000 ×
        // 0.02 = 600, and the legs take the same spring as the root.
        EXPECT_EQ(l.joint.slerpDrive.spring, 600);
        EXPECT_EQ(l.joint.slerpDrive.damper, state().recoveryDamper);
        // The tuck is multiplied on the right of the rest rotation, so it turns about the rest
        // pose's own axes.
        EXPECT_LT(angleBetween(l.joint.targetRotation, l.rest * euler(l.e)), 0.01f);
    }
    // The arms stay on the ragdoll record until the recovery completes.
    EXPECT_EQ(p.armLeftJoint->slerpDrive.spring, p.ragdollSpring);
}

TEST_F(FighterState, ReachingTheRecordRestoresEveryOwnDriveAndClearsTheKnockOut) {
    BK_State& s = state();
    BK_Player& p = player();
    s.impactDir = Vec3(0);
    s.KnockedOut();
    ASSERT_TRUE(s.knockedOutStars);
    s.active = true;
    // The default rates land on the record exactly; landing there completes it.
    s.springRamp = 60000 - 600;
    s.ActiveMode();
    EXPECT_TRUE(s.balanced);
    EXPECT_FALSE(s.isKnockedOut);
    EXPECT_EQ(p.rootJoint->slerpDrive.spring, 60000);
    EXPECT_EQ(p.rootJoint->slerpDrive.damper, 1000);
    // Starts at 1 because the root, checked above, has values of its own.
    for (std::size_t i = 1; i < p.playerJoints.size(); ++i)
        EXPECT_NE(p.playerJoints[i]->slerpDrive.damper, p.ragdollDamper) << i;
    EXPECT_EQ(p.headJoint->slerpDrive.damper, p.headDamper);
    EXPECT_EQ(p.legRightJoint->slerpDrive.spring, p.legRightSpring);
    // The stars are looked for only after a full frame, not straight after ActiveMode.
    steps(1);
    EXPECT_FALSE(s.knockedOutStars);
}

TEST_F(FighterState, KnockedOutPushesTheHeadShowsStarsAndGoesLimp) {
    BK_State& s = state();
    BK_Player& p = player();
    Vec3 head0 = p.headPhysics->velocity(), chest0 = p.bodyUpperPhysics->velocity();
    s.impactDir = {0, 0, -1};
    s.KnockedOut();

    const float push = s.KnockReactForce;
    // An impulse changes velocity at once by force over mass, so no physics step is needed before
    // reading it. The head takes the whole push and the chest half of it.
    EXPECT_NEAR(p.headPhysics->velocity().z - head0.z, -push / p.headPhysics->mass(), 1e-3f);
    EXPECT_NEAR(p.bodyUpperPhysics->velocity().z - chest0.z,
                -0.5f * push / p.bodyUpperPhysics->mass(), 1e-3f);
    // One effect hangs under the container. The stars don't count here, since their parent is the
    // head.
    EXPECT_EQ(effects->transform().childCount(), 1u);
    ASSERT_TRUE(s.knockedOutStars);
    EXPECT_EQ(s.knockedOutStars->transform().parent(), &p.headPhysics->transform());

    EXPECT_TRUE(s.isKnockedOut);
    EXPECT_FALSE(s.active || s.balanced);
    EXPECT_EQ(s.springRamp, 0);
    EXPECT_EQ(p.rootJoint->slerpDrive.spring, 0);
    for (std::size_t i = 1; i < p.playerJoints.size(); ++i) {
        EXPECT_EQ(p.playerJoints[i]->slerpDrive.spring, p.ragdollSpring) << i;
        EXPECT_EQ(p.playerJoints[i]->slerpDrive.damper, p.ragdollDamper) << i;
    }
}

TEST_F(FighterState, ASecondKnockOutHitsAgainButKeepsTheStars) {
    BK_State& s = state();
    BK_Player& p = player();
    s.impactDir = {1, 0, 0};
    s.KnockedOut();
    SceneObject* stars = s.knockedOutStars.get();
    float vx = p.headPhysics->velocity().x;
    // Stiffens one arm between the two calls, so the check below proves that the second knock-out
    // makes it limp again and doesn't return early.
    p.armLeftJoint->slerpDrive = p.armsPoseJointDrive;
    s.KnockedOut();
    EXPECT_EQ(s.knockedOutStars.get(), stars);
    EXPECT_NEAR(p.headPhysics->velocity().x - vx, s.KnockReactForce / p.headPhysics->mass(), 1e-3f);
    // Each knock-out adds an effect of its own, though the stars are reused.
    EXPECT_EQ(effects->transform().childCount(), 2u);
    EXPECT_EQ(p.armLeftJoint->slerpDrive.spring, p.ragdollSpring);
    steps(1);
    EXPECT_TRUE(s.knockedOutStars);
}

TEST_F(FighterState, AKnockOutOfTheDeadTakesTheStarsAwayAndShowsNone) {
    BK_State& s = state();
    s.impactDir = Vec3(0);
    s.KnockedOut();
    ASSERT_TRUE(s.knockedOutStars);
    s.isAlive = false;
    // Cleared by hand so that the last check can only pass if the second call sets it again.
    s.isKnockedOut = false;
    s.KnockedOut();
    steps(1);
    EXPECT_FALSE(s.knockedOutStars);
    EXPECT_TRUE(s.isKnockedOut);
}

TEST_F(FighterState, DamagedPushesThePartAndSpawnsBothEffectsThere) {
    BK_State& s = state();
    RigidBody& arm = *player().armRightPhysics;
    Vec3 v0 = arm.velocity();
    s.impactedPart = &arm;
    s.impactDir = {0, 0, 1};
    // With the impact force equal to the reaction force, the expected change in speed is simply
    // that force over the arm's mass.
    s.impactForce = s.reactForce;
    s.Damaged();
    EXPECT_NEAR(arm.velocity().z - v0.z, s.reactForce / arm.mass(), 1e-3f);
    ASSERT_EQ(effects->transform().childCount(), 2u);
    for (Transform* fx : effects->transform().children())
        EXPECT_LT(glm::distance(fx->position(), arm.position()), 1e-4f);
}

TEST_F(FighterState, TheDeadLoseTheirStarsAndShowTheDeathScreen) {
    BK_State& s = state();
    SceneObject& screen = engine.createObject("Death Screen");
    screen.setActive(false);
    s.deathScreen = &screen;
    s.impactDir = Vec3(0);
    s.KnockedOut();
    // A frame while still alive shows that the stars stay and the screen stays hidden, so the
    // change below comes from the death alone.
    steps(1);
    ASSERT_TRUE(s.knockedOutStars);
    EXPECT_FALSE(screen.activeSelf());
    s.isAlive = false;
    steps(1);
    EXPECT_FALSE(s.knockedOutStars);
    EXPECT_TRUE(screen.activeSelf());
}

TEST_F(FighterState, TheKnockOutTimerRecoversOnlyOncePastTheDuration) {
    BK_State& s = state();
    s.RagdollMode();
    // A duration the timer lands on exactly after five steps.
    float exact = 0;
    // Summed step by step just as the timer is, because 5 × dt() may round differently and the
    // equality below is exact.
    for (int i = 0; i < 5; ++i) exact += dt();
    s.ragdollModeDuration = exact;
    for (int i = 0; i < 5; ++i) s.Balance();
    EXPECT_EQ(s.ragdollSeconds(), exact);
    EXPECT_FALSE(s.active);
    // Equal is not past: no recovery this step; the fighter waits one more step.
    s.Balance();
    EXPECT_FALSE(s.active);
    // The call before found the timer equal to the duration and added one more step. This one
    // finds it past, resets it and starts the recovery. The knock-out flag stays up until the ramp
    // reaches the record.
    s.Balance();
    EXPECT_EQ(s.ragdollSeconds(), 0);
    EXPECT_TRUE(s.active);
    EXPECT_TRUE(s.isKnockedOut);
}

TEST_F(FighterState, AHeldFighterRestartsTheRampEveryStep) {
    BK_State& s = state();
    s.isBeingPickedUp = true;
    for (Vec2 stick : {Vec2(0, 1), Vec2(0, 0)}) {
        inputs().key_Inputs = stick;
        float perStep = isZero(Vec3(stick, 0)) ? 100.0f / 3 * 1000 * 0.02f : 2000;
        // Balance throws the ramp back to 0 and ActiveMode adds one step, so all three rounds end
        // at the same value instead of two and three times it.
        for (int i = 0; i < 3; ++i) {
            s.Balance();
            s.ActiveMode();
            EXPECT_NEAR(s.springRamp, perStep, 1e-3f);
            EXPECT_TRUE(s.active);
            EXPECT_FALSE(s.balanced);
        }
    }
}

TEST_F(FighterState, ALimpFighterOnTheGroundStartsRecoveringAtOnce) {
    goLimp();
    // Without a knock-out there is no timer to wait for, so a single call on the ground is enough.
    state().Balance();
    EXPECT_TRUE(state().active);
    EXPECT_FALSE(state().balanced);
}

TEST_F(FighterState, SeveredPartsStayLimpThroughAKnockOutAndItsRecovery) {
    BK_State& s = state();
    BK_Player& p = player();
    sever(*p.footLeftJoint, p.footLeftJointDrive);
    // Kept to show that the leg tuck of the recovery leaves a severed foot's target alone.
    Quat footTarget = p.footLeftJoint->targetRotation;
    s.impactDir = Vec3(0);
    s.KnockedOut();
    EXPECT_EQ(p.footLeftJoint->slerpDrive.spring, 0);
    EXPECT_EQ(p.legLeftJoint->slerpDrive.spring, p.ragdollSpring);
    s.active = true;
    s.ActiveMode();
    EXPECT_EQ(p.footLeftJoint->slerpDrive.spring, 0);
    EXPECT_EQ(p.footLeftJoint->targetRotation, footTarget);
    EXPECT_EQ(p.legLeftJoint->slerpDrive.spring, 600);
    // Puts the ramp at the record so that the next call completes the recovery, the point where
    // the other joints get their own drives back.
    s.springRamp = 60000;
    s.ActiveMode();
    EXPECT_TRUE(s.balanced);
    EXPECT_EQ(p.footLeftJoint->slerpDrive.spring, 0);
    EXPECT_EQ(p.legLeftJoint->slerpDrive.spring, 30000);
}

TEST_F(AirborneState, FallingGoesLimpWhileRisingKeepsTheDrives) {
    BK_State& s = state();
    BK_Player& p = player();
    ASSERT_FALSE(s.isGrounded);
    // The step already taken in the air may have made the fighter limp, so the standing state is
    // put back before the rising case.
    s.active = s.balanced = true;
    p.rootJoint->slerpDrive = p.rootJointDrive;
    s.springRamp = 60000;
    p.rootPhysics->setVelocity({0, 3, 0});
    s.Balance();
    EXPECT_TRUE(s.active && s.balanced);
    EXPECT_EQ(p.rootJoint->slerpDrive.spring, 60000);

    // Even a slow fall counts: the sign of the vertical speed decides, not its size.
    p.rootPhysics->setVelocity({0, -0.1f, 0});
    s.Balance();
    EXPECT_FALSE(s.active || s.balanced);
    EXPECT_EQ(p.rootJoint->slerpDrive.spring, 0);
    EXPECT_EQ(s.springRamp, 0);
}

TEST_F(AirborneState, AKnockedOutFighterInTheAirDoesNotCountTheTimer) {
    BK_State& s = state();
    s.RagdollMode();
    player().rootPhysics->setVelocity({0, -1, 0});
    for (int i = 0; i < 3; ++i) s.Balance();
    EXPECT_EQ(s.ragdollSeconds(), 0);
}

TEST(FighterStateStart, TakesTheParticleParentFromTheSceneContainers) {
    Engine engine;
    CointainerManager::ProvideToFighters(engine); // as the game does at start-up
    PhysicsWorld::of(engine);
    SceneObject& holder = engine.createObject("Containers");
    SceneObject& particles = engine.createObject("Particles");
    // The container is in place before the fighter is created, and the first frame is what makes
    // the fighter look it up.
    holder.addComponent<CointainerManager>().particleContainer = &particles.transform();
    SceneObject& f = engine.instantiate(FighterTemplate::make(), Vec3(0), kIdentity);
    engine.frame(0.02);
    EXPECT_EQ(f.getComponent<BK_State>()->particleContainer.get(), &particles.transform());
}

} // namespace
} // namespace bk::test
