// Joint frames, target convention, motions, limits, breaking and severing.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

class JointTest : public PhysicsFixture {
protected:
    // A 5 kg cube at height 3 with a joint to the world at its centre.
    ConfigurableJoint& hang(const std::string& name, const Vec3& at = Vec3(0, 3, 0),
                            const Quat& rotation = kIdentity) {
        SceneObject& part = makeBox(name, at, Vec3(0.4f), 5, rotation);
        part.getComponent<RigidBody>()->angularDrag = 0;
        auto& j = part.addComponent<ConfigurableJoint>();
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        return j;
    }
    static RigidBody& bodyOf(Joint& j) { return *j.body(); }
};

struct FrameCase {
    Vec3 axis;
    Vec3 secondary;
};

class TargetConvention : public JointTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TargetConvention, TargetTPullsToTInverseOfTheStartPose) {
    // Made at a 30° yaw, the joint holds that pose; a 60° target about the
    // joint's x turns the part −60° about that axis, relative to the start.
    const Quat start = euler(0, 30, 0);
    auto& j = hang("Part", Vec3(0, 3, 0), start);
    j.axis = GetParam().axis;
    j.secondaryAxis = GetParam().secondary;
    j.slerpDrive = {60000, 600};
    steps(5);
    EXPECT_LT(angleBetween(bodyOf(j).rotation(), start), 0.01f);

    j.targetRotation = angleAxis(60, kRight);
    steps(50);
    Quat expected = start * angleAxis(-60, glm::normalize(GetParam().axis));
    EXPECT_LT(angleBetween(bodyOf(j).rotation(), expected), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(JointAxes, TargetConvention,
                         ::testing::Values(FrameCase{kRight, kUp}, FrameCase{kForward, kUp},
                                           FrameCase{kUp, kForward},
                                           FrameCase{Vec3(1, 1, 0), Vec3(0, 0, 1)}));

TEST_F(JointTest, RootTargetInverseOfFacingTurnsTheBodyToIt) {
    // As the game turns a fighter: the root joint to the world has free linear
    // motion and its target is the inverse of the wanted facing.
    auto& root = hang("Root");
    root.xMotion = root.yMotion = root.zMotion = JointMotion::Free;
    bodyOf(root).setUseGravity(false);
    root.slerpDrive = {60000, 1000};
    const Quat facing = euler(0, 120, 0);
    root.targetRotation = glm::inverse(facing);
    steps(60);
    EXPECT_LT(angleBetween(bodyOf(root).transform().forward(), facing * kForward), 0.1f);
}

TEST_F(JointTest, ChildFollowsTargetRelativeToItsConnectedBody) {
    // The parent is turned after the joint is made; the child keeps its pose
    // relative to the parent, turned by T⁻¹.
    SceneObject& parent = makeBox("Parent", Vec3(0, 3, 0), Vec3(0.4f), 5);
    RigidBody& pb = *parent.getComponent<RigidBody>();
    pb.setKinematic(true);
    auto& j = hang("Child", Vec3(0, 3, 0.6f), euler(10, 0, 0));
    j.connectedBody = &pb;
    j.anchor = Vec3(0, 0, -0.3f);
    j.slerpDrive = {60000, 600};
    steps(2);
    const Quat relStart = glm::inverse(pb.rotation()) * bodyOf(j).rotation();
    parent.transform().setRotation(euler(0, 90, 0));
    j.targetRotation = angleAxis(-45, kUp);
    steps(60);
    Quat expected = pb.rotation() * relStart * angleAxis(45, kUp);
    EXPECT_LT(angleBetween(bodyOf(j).rotation(), expected), 0.2f);
    // The anchors still meet.
    Vec3 anchorWorld = bodyOf(j).transform().transformPoint(j.anchor);
    Vec3 connectedWorld = parent.transform().transformPoint(j.connectedAnchor);
    EXPECT_LT(glm::length(anchorWorld - connectedWorld), 2e-3f);
}

TEST_F(JointTest, NonUnitTargetIsNormalisedAndKeptAsWritten) {
    auto& j = hang("Part");
    j.slerpDrive = {60000, 600};
    Quat doubled = angleAxis(40, kRight) * 2.0f;
    j.targetRotation = doubled;
    steps(40);
    EXPECT_EQ(j.targetRotation, doubled);
    EXPECT_LT(angleBetween(bodyOf(j).rotation(), angleAxis(-40, kRight)), 0.1f);
}

TEST_F(JointTest, PendulumKeepsItsAnchorFixedInTheWorld) {
    auto& j = hang("Bob");
    j.anchor = Vec3(0, 0, 1.0f); // a pivot 1 m from the cube (in its local frame)
    bodyOf(j).setVelocity(Vec3(0, 0, 0));
    steps(1);
    Vec3 pivot = j.connectedAnchor;
    EXPECT_LT(glm::length(pivot - Vec3(0, 3, 1)), 1e-4f);
    float lowest = 10, worstDrift = 0;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        Vec3 a = bodyOf(j).transform().transformPoint(j.anchor);
        worstDrift = std::max(worstDrift, glm::length(a - pivot));
        lowest = std::min(lowest, bodyOf(j).position().y);
    }
    EXPECT_LT(worstDrift, 0.01f);
    EXPECT_LT(lowest, 2.1f); // it swung down under the pivot
}

TEST_F(JointTest, FreeLinearMotionFallsFreely) {
    auto& j = hang("Part");
    j.xMotion = j.yMotion = j.zMotion = JointMotion::Free;
    steps(25);
    // Semi-implicit Euler: y drops by g·h²·n(n+1)/2.
    float expected = 3 - 9.81f * 0.02f * 0.02f * 25 * 26 / 2;
    EXPECT_NEAR(bodyOf(j).position().y, expected, 1e-3f);
}

TEST_F(JointTest, LimitedLinearMotionStopsAtTheLimit) {
    auto& j = hang("Part");
    j.yMotion = JointMotion::Limited;
    j.linearLimit.limit = 0.25f;
    steps(60);
    EXPECT_NEAR(bodyOf(j).position().y, 2.75f, 0.01f);
    EXPECT_NEAR(bodyOf(j).position().x, 0, 1e-3f);
}

struct AngularCase {
    const char* name;
    JointMotion x, y, z;
    Vec3 kick; // angular velocity given once, rad/s
    Vec3 axis; // about which the part should end up turned
    float degrees;
};

class AngularMotions : public JointTest, public ::testing::WithParamInterface<AngularCase> {};

TEST_P(AngularMotions, KickEndsAtTheAllowedRotation) {
    const AngularCase c = GetParam();
    auto& j = hang("Part");
    j.angularXMotion = c.x;
    j.angularYMotion = c.y;
    j.angularZMotion = c.z;
    j.lowAngularXLimit.limit = -30;
    j.highAngularXLimit.limit = 45;
    j.angularYLimit.limit = 20;
    j.angularZLimit.limit = 35;
    bodyOf(j).angularDrag = 3; // settles against the limit
    steps(1);
    bodyOf(j).setAngularVelocity(c.kick);
    steps(100);
    Quat expected = angleAxis(c.degrees, c.axis);
    EXPECT_LT(angleBetween(bodyOf(j).rotation(), expected), 1.5f)
        << "ended at " << glm::degrees(glm::eulerAngles(bodyOf(j).rotation())).x;
}

const JointMotion L = JointMotion::Locked, M = JointMotion::Limited, F = JointMotion::Free;
INSTANTIATE_TEST_SUITE_P(
    Cases, AngularMotions,
    ::testing::Values(AngularCase{"AllLocked", L, L, L, Vec3(6, 4, -5), kRight, 0},
                      AngularCase{"TwistHigh", M, L, L, Vec3(8, 0, 0), kRight, 45},
                      AngularCase{"TwistLow", M, L, L, Vec3(-8, 0, 0), kRight, -30},
                      AngularCase{"HingeDropsOffAxisSpin", F, L, L, Vec3(0, 5, 5), kRight, 0},
                      AngularCase{"SwingY", L, M, M, Vec3(0, 8, 0), kUp, 20},
                      AngularCase{"SwingZ", L, M, M, Vec3(0, 0, -8), kForward, -35},
                      AngularCase{"SwingYWithZLocked", L, M, L, Vec3(0, -8, 0), kUp, -20}),
    [](const ::testing::TestParamInfo<AngularCase>& i) { return std::string(i.param.name); });

TEST_F(JointTest, BreakForceRemovesTheJointAndItsComponent) {
    // 5 kg hangs on 49 N: a 100 N joint holds it, a 30 N joint lets go.
    auto& holds = hang("Holds", Vec3(-2, 3, 0));
    holds.breakForce = 100;
    auto& snaps = hang("Snaps", Vec3(2, 3, 0));
    snaps.breakForce = 30;
    SceneObject& snapsObject = snaps.object();
    steps(1);
    EXPECT_EQ(snapsObject.getComponent<ConfigurableJoint>(), nullptr);
    steps(20);
    EXPECT_NE(holds.object().getComponent<ConfigurableJoint>(), nullptr);
    EXPECT_NEAR(holds.currentForce().y, 5 * 9.81f, 0.5f);
    EXPECT_NEAR(holds.body()->position().y, 3, 1e-3f);
    EXPECT_LT(snapsObject.transform().position().y, 2.9f);
    EXPECT_EQ(world.jointCount(), 1);
}

TEST_F(JointTest, BreakTorqueCountsTheDrive) {
    auto& j = hang("Part");
    j.slerpDrive = {60000, 600};
    j.breakTorque = 50;
    steps(2);
    ASSERT_NE(j.object().getComponent<ConfigurableJoint>(), nullptr);
    j.targetRotation = angleAxis(90, kUp); // the drive would need far more than 50 N·m
    SceneObject& o = j.object();
    steps(1);
    EXPECT_EQ(o.getComponent<ConfigurableJoint>(), nullptr);
}

TEST_F(JointTest, SeveredJointHasNoRowsAndThePartFalls) {
    SceneObject& parent = makeBox("Parent", Vec3(0, 3, 0), Vec3(0.4f), 5);
    parent.getComponent<RigidBody>()->setKinematic(true);
    auto& j = hang("Limb", Vec3(0, 2.5f, 0));
    j.connectedBody = parent.getComponent<RigidBody>();
    j.slerpDrive = {5000, 500};
    steps(10);
    EXPECT_NEAR(bodyOf(j).position().y, 2.5f, 1e-3f);

    // What dismemberment does: no connected body, every motion free, no drive.
    j.connectedBody = nullptr;
    j.xMotion = j.yMotion = j.zMotion = JointMotion::Free;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Free;
    j.slerpDrive = JointDrive{};
    bodyOf(j).setAngularVelocity(Vec3(1, 2, 3));
    steps(10);
    EXPECT_NEAR(bodyOf(j).position().y, 2.5f - 9.81f * 0.0004f * 55, 1e-3f);
    EXPECT_NEAR(glm::length(bodyOf(j).angularVelocity() - Vec3(1, 2, 3)), 0, 0.05f);
}

TEST_F(JointTest, ConnectedBodiesDoNotCollideUnlessAsked) {
    // Two overlapping boxes joined with free motions: without collision they
    // stay put; with it they are pushed apart.
    for (bool collide : {false, true}) {
        std::string tag = collide ? "Collide" : "Ghost";
        float x = collide ? 3.0f : -3.0f;
        SceneObject& a = makeBox(tag + "A", Vec3(x, 3, 0), Vec3(0.5f), 1);
        a.getComponent<RigidBody>()->setKinematic(true);
        auto& j = hang(tag + "B", Vec3(x + 0.2f, 3, 0));
        j.connectedBody = a.getComponent<RigidBody>();
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Free;
        j.body()->setUseGravity(false);
        j.enableCollision = collide;
    }
    steps(20);
    EXPECT_NEAR(engine.find("GhostB")->transform().position().x, -2.8f, 1e-4f);
    EXPECT_GT(engine.find("CollideB")->transform().position().x, 3.4f);
}

TEST_F(JointTest, ReactivatedPartKeepsItsJointFrames) {
    auto& j = hang("Part", Vec3(0, 3, 0), euler(0, 0, 20));
    j.slerpDrive = {60000, 600};
    steps(3);
    SceneObject& o = j.object();
    o.setActive(false);
    steps(3);
    EXPECT_EQ(world.jointCount(), 0);
    o.transform().setRotation(euler(0, 0, 60));
    o.setActive(true);
    steps(40);
    EXPECT_EQ(world.jointCount(), 1);
    EXPECT_LT(angleBetween(j.body()->rotation(), euler(0, 0, 20)), 0.1f);
}

} // namespace
} // namespace bk::test
