// The slerp drive against the exact backward-Euler spring-damper it claims to be.
#include <gtest/gtest.h>

#include <cmath>

#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

struct DriveCase {
    float spring;
    float damper;
};

class DriveTable : public PhysicsFixture, public ::testing::WithParamInterface<DriveCase> {};

// Angle of a rotation about the x axis, in radians, signed.
double twistAboutX(const Quat& q) {
    return 2.0 * std::atan2(double(q.x), double(q.w));
}

TEST_P(DriveTable, FollowsTheExactImplicitSpring) {
    const DriveCase c = GetParam();
    const double h = 0.02;
    const double goal = 60.0 * kDeg2Rad;

    // A 5 kg cube hung from the world at its centre, so only the drive turns it.
    SceneObject& part = makeBox("Part", Vec3(0, 3, 0), Vec3(0.4f), 5);
    RigidBody& body = *part.getComponent<RigidBody>();
    body.angularDrag = 0;
    auto& joint = part.addComponent<ConfigurableJoint>();
    joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
    joint.slerpDrive.spring = c.spring;
    joint.slerpDrive.damper = c.damper;
    joint.targetRotation = angleAxis(-60, kRight); // pulls the part to +60° about x
    const double inertia = body.inertiaTensor().x;
    ASSERT_NEAR(inertia, 5.0 * (0.16 + 0.16) / 12.0, 1e-5);

    // v' = (v − r·h·k·e) / (1 + r(h²k + hc)), then Bullet's turn of at most
    // about 45° per step: past that it builds the step's rotation from the
    // clamped angle but the full rate, and normalises.
    double angle = 0, rate = 0, worst = 0;
    const double r = 1.0 / inertia;
    const double cap = kPi / 4.0;
    for (int i = 0; i < 150; ++i) {
        double e = angle - goal;
        rate = (rate - r * h * c.spring * e) / (1 + r * (h * h * c.spring + h * c.damper));
        double turn = h * rate;
        if (std::abs(turn) > cap)
            turn = 2 * std::atan2(std::abs(turn) / cap * std::sin(cap / 2), std::cos(cap / 2)) *
                   (turn < 0 ? -1 : 1);
        angle += turn;
        steps(1);
        Quat q = body.rotation();
        ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(body.angularVelocity().x)) << "step " << i;
        worst = std::max(worst, std::abs(twistAboutX(q) - angle));
    }
    RecordProperty("worstDegrees", std::to_string(worst * kRad2Deg));
    EXPECT_LT(worst * kRad2Deg, 0.01) << "k=" << c.spring << " c=" << c.damper;
    // Off-axis rows had nothing to do and did nothing.
    EXPECT_NEAR(body.angularVelocity().y, 0, 1e-4);
    EXPECT_NEAR(body.angularVelocity().z, 0, 1e-4);
    EXPECT_NEAR(glm::length(body.position() - Vec3(0, 3, 0)), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(SpringsAndDampers, DriveTable,
                         ::testing::Values(DriveCase{20, 0}, DriveCase{20, 1}, DriveCase{100, 5},
                                           DriveCase{500, 50}, DriveCase{5000, 0},
                                           DriveCase{5000, 500}, DriveCase{30000, 1000},
                                           DriveCase{60000, 600}, DriveCase{60000, 5000},
                                           DriveCase{1e6f, 0}, DriveCase{1e6f, 1000},
                                           DriveCase{0, 50}),
                         [](const ::testing::TestParamInfo<DriveCase>& i) {
                             std::string name = "k";
                             name += std::to_string(int(i.param.spring));
                             name += "_c";
                             name += std::to_string(int(i.param.damper));
                             return name;
                         });

TEST_F(PhysicsFixture, NoDriveLeavesThePartLimp) {
    SceneObject& part = makeBox("Part", Vec3(0, 3, 0), Vec3(0.4f), 5);
    RigidBody& body = *part.getComponent<RigidBody>();
    body.angularDrag = 0;
    auto& joint = part.addComponent<ConfigurableJoint>();
    joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
    joint.slerpDrive = JointDrive{}; // spring 0, damper 0, infinite maximum force
    joint.targetRotation = angleAxis(-60, kRight);
    body.setAngularVelocity(Vec3(2, 0, 0));
    steps(10);
    EXPECT_NEAR(body.angularVelocity().x, 2, 1e-3);
    EXPECT_NEAR(twistAboutX(body.rotation()), 0.4, 1e-3);
}

TEST_F(PhysicsFixture, MaximumForceCapsTheDriveTorque) {
    SceneObject& part = makeBox("Part", Vec3(0, 3, 0), Vec3(0.4f), 5);
    RigidBody& body = *part.getComponent<RigidBody>();
    body.angularDrag = 0;
    auto& joint = part.addComponent<ConfigurableJoint>();
    joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
    joint.slerpDrive = {60000, 600, 2.0f, 0};
    joint.targetRotation = angleAxis(-60, kRight);
    steps(5);
    // 2 N·m on I = 0.1333 for 0.1 s: at most 1.5 rad/s.
    double cap = 2.0 * 0.1 / body.inertiaTensor().x;
    EXPECT_NEAR(body.angularVelocity().x, cap, 0.01 * cap);
}

TEST_F(PhysicsFixture, AccelerationDriveIgnoresMass) {
    // The same acceleration drive turns a light and a heavy part alike.
    double rates[2];
    float masses[2] = {1, 20};
    for (int i = 0; i < 2; ++i) {
        SceneObject& part =
            makeBox(i == 0 ? "Light" : "Heavy", Vec3(float(3 * i), 3, 0), Vec3(0.4f), masses[i]);
        part.getComponent<RigidBody>()->angularDrag = 0;
        auto& joint = part.addComponent<ConfigurableJoint>();
        joint.xMotion = joint.yMotion = joint.zMotion = JointMotion::Locked;
        joint.slerpDrive = {200, 10, std::numeric_limits<float>::infinity(), 1};
        joint.targetRotation = angleAxis(-60, kRight);
    }
    steps(8);
    for (int i = 0; i < 2; ++i)
        rates[i] =
            engine.find(i == 0 ? "Light" : "Heavy")->getComponent<RigidBody>()->angularVelocity().x;
    EXPECT_GT(rates[0], 0.5);
    EXPECT_NEAR(rates[0], rates[1], 1e-3 * rates[0]);
}

} // namespace
} // namespace bk::test
