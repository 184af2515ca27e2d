// Bodies: the force modes, switches, shapes, transform sync and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/scene/SceneObject.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

struct ModeCase {
    const char* name;
    ForceMode mode;
    float immediate; // velocity right after the call
    float afterStep; // velocity after one step
};

class ForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, PushOfFourOnTwoKilograms) {
    const ModeCase c = GetParam();
    SceneObject& o = makeBox("Box", Vec3(0, 5, 0), Vec3(0.5f), 2);
    RigidBody& b = *o.getComponent<RigidBody>();
    b.setUseGravity(false);
    b.addForce(Vec3(4, 0, 0), c.mode);
    EXPECT_NEAR(b.velocity().x, c.immediate, 1e-5f);
    steps(1);
    EXPECT_NEAR(b.velocity().x, c.afterStep, 1e-5f);
    steps(1); // forces last one step only
    EXPECT_NEAR(b.velocity().x, c.afterStep, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ModeCase{"Force", ForceMode::Force, 0, 4.0f / 2 * 0.02f},
                      ModeCase{"Acceleration", ForceMode::Acceleration, 0, 4 * 0.02f},
                      ModeCase{"Impulse", ForceMode::Impulse, 2, 2},
                      ModeCase{"VelocityChange", ForceMode::VelocityChange, 4, 4}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

TEST_F(PhysicsFixture, HorizontalDragSlowsTheSlideAndLeavesTheFallAlone) {
    SceneObject& o = makeBox("Box", Vec3(0, 50, 0), Vec3(0.5f), 2);
    RigidBody& b = *o.getComponent<RigidBody>();
    b.horizontalDrag = 5;
    b.setVelocity(Vec3(4, 0, -2));
    steps(10);
    const float keep = std::pow(1 / (1 + 0.02f * 5), 10);
    EXPECT_NEAR(b.velocity().x, 4 * keep, 1e-4f);
    EXPECT_NEAR(b.velocity().z, -2 * keep, 1e-4f);
    EXPECT_NEAR(b.velocity().y, -9.81f * 0.2f, 1e-3f); // free fall, undamped
}

TEST_F(PhysicsFixture, TorquesAndOffCentrePushesSpinTheBody) {
    SceneObject& o = makeBox("Box", Vec3(0, 5, 0), Vec3(1, 1, 1), 6); // I = 1 about each axis
    RigidBody& b = *o.getComponent<RigidBody>();
    b.setUseGravity(false);
    b.angularDrag = 0;
    ASSERT_NEAR(b.inertiaTensor().y, 1, 1e-5f);
    b.addTorque(Vec3(0, 3, 0), ForceMode::Impulse);
    EXPECT_NEAR(b.angularVelocity().y, 3, 1e-5f);
    b.addTorque(Vec3(0, 2, 0), ForceMode::VelocityChange);
    EXPECT_NEAR(b.angularVelocity().y, 5, 1e-5f);
    b.setAngularVelocity(Vec3(0));
    b.addTorque(Vec3(0, 0, 50), ForceMode::Acceleration); // 50 rad/s² over a step
    steps(1);
    EXPECT_NEAR(b.angularVelocity().z, 1, 1e-4f);
    b.setAngularVelocity(Vec3(0));
    // 6 N·s at 0.5 m in front, pushing sideways: Δv = 1 m/s, Δω = r × J = 3 rad/s about -y.
    b.addForceAtPosition(Vec3(6, 0, 0), b.worldCenterOfMass() + Vec3(0, 0, 0.5f),
                         ForceMode::Impulse);
    EXPECT_NEAR(b.velocity().x, 1, 1e-5f);
    EXPECT_NEAR(b.angularVelocity().y, 3, 1e-4f);
}

// A weapon put into a hand between steps took the blow of the hand's punch,
// at the weapon's new place, about where it had lain 3 m away: it spun at
// thousands of rad/s and flung the arm out of its sockets. A push at a point
// of a body moved since the last step turns it about where it now is.
TEST_F(PhysicsFixture, APushJustAfterAMoveTurnsTheBodyAboutWhereItIsNow) {
    SceneObject& o = makeBox("Box", Vec3(0, 5, 0), Vec3(1, 1, 1), 6); // I = 1 about each axis
    RigidBody& b = *o.getComponent<RigidBody>();
    b.setUseGravity(false);
    b.angularDrag = 0;
    steps(1);
    o.transform().setPosition(Vec3(0, 5, 3));
    // Sideways through its new centre: no turn. 0.5 m in front of it: 3 rad/s.
    b.addForceAtPosition(Vec3(6, 0, 0), Vec3(0, 5, 3), ForceMode::Impulse);
    EXPECT_NEAR(glm::length(b.angularVelocity()), 0, 1e-5f);
    b.addForceAtPosition(Vec3(6, 0, 0), Vec3(0, 5, 3.5f), ForceMode::Impulse);
    EXPECT_NEAR(b.angularVelocity().y, 3, 1e-4f);
    EXPECT_NEAR(b.velocity().x, 2, 1e-5f);
    steps(1);
    EXPECT_NEAR(b.position().z, 3, 1e-3f); // the move held, and so did the push
    EXPECT_NEAR(b.position().x, 2 * 0.02f, 1e-3f);
}

TEST_F(PhysicsFixture, GravitySwitch) {
    RigidBody& floating =
        *makeBox("Floating", Vec3(-1, 5, 0), Vec3(0.5f), 1).getComponent<RigidBody>();
    RigidBody& falling =
        *makeBox("Falling", Vec3(1, 5, 0), Vec3(0.5f), 1).getComponent<RigidBody>();
    floating.setUseGravity(false);
    steps(25);
    EXPECT_FLOAT_EQ(floating.position().y, 5);
    EXPECT_LT(falling.position().y, 4);
    floating.setUseGravity(true);
    steps(5);
    EXPECT_LT(floating.velocity().y, -0.9f);
}

TEST_F(PhysicsFixture, KinematicBodiesFollowTheirTransformAndPush) {
    SceneObject& pusher = makeBox("Pusher", Vec3(-2, 0.5f, 0), Vec3(1), 50);
    RigidBody& p = *pusher.getComponent<RigidBody>();
    p.setKinematic(true);
    RigidBody& crate = *makeBox("Crate", Vec3(0, 0.5f, 0), Vec3(1), 1).getComponent<RigidBody>();
    p.addForce(Vec3(0, 1000, 0), ForceMode::Impulse); // ignored
    steps(10);
    EXPECT_FLOAT_EQ(p.position().y, 0.5f);
    EXPECT_EQ(p.velocity(), Vec3(0));
    // Moving it through the step gives it velocity, and it shoves the crate.
    for (int i = 0; i < 50; ++i) {
        p.movePosition(p.position() + Vec3(0.04f, 0, 0));
        steps(1);
    }
    EXPECT_NEAR(p.position().x, 0, 1e-4f);
    EXPECT_NEAR(p.velocity().x, 2, 1e-3f);
    EXPECT_GT(crate.position().x, 0.9f);
    // Dynamic again: it falls.
    pusher.transform().setPosition(Vec3(-5, 3, 0));
    p.setKinematic(false);
    steps(10);
    EXPECT_LT(p.position().y, 2.9f);
    EXPECT_NEAR(p.position().x, -5, 1e-3f);
}

TEST_F(PhysicsFixture, MovingAParentTeleportsTheBodiesUnderIt) {
    SceneObject& container = engine.createObject("Container");
    SceneObject& part = container.createChild("Part");
    part.transform().setLocalPosition(Vec3(0, 5, 0));
    part.addComponent<BoxCollider>().size = Vec3(0.5f);
    RigidBody& b = part.addComponent<RigidBody>();
    steps(10);
    Vec3 v = b.velocity();
    float y = b.position().y;
    container.transform().setPosition(Vec3(20, 0, 0));
    steps(1);
    EXPECT_NEAR(b.position().x, 20, 1e-4f);
    // It carries on from where it was put, with the speed it had.
    EXPECT_NEAR(b.position().y, y + (v.y - 9.81f * 0.02f) * 0.02f, 1e-4f);
    EXPECT_NEAR(part.transform().localPosition().x, 0, 1e-4f);
}

TEST_F(PhysicsFixture, ReparentingKeepsTheBodyWhereItIs) {
    SceneObject& holder = engine.createObject("Holder");
    holder.transform().setPosition(Vec3(3, 1, 2));
    holder.transform().setRotation(euler(0, 45, 0));
    RigidBody& b = *makeBox("Part", Vec3(0, 2, 0), Vec3(0.5f), 1).getComponent<RigidBody>();
    b.setUseGravity(false);
    b.setVelocity(Vec3(1, 0, 0));
    steps(5);
    b.transform().setParent(&holder.transform(), true);
    steps(5);
    EXPECT_NEAR(b.position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(b.velocity().x, 1, 1e-4f);
}

// A dumbbell of 9 kg: a 1 m cube and a 0.5 m cube, 2 m apart, on child objects.
RigidBody& dumbbell(Engine& engine, const std::string& name, const Vec3& at) {
    SceneObject& o = engine.createObject(name);
    o.transform().setPosition(at);
    SceneObject& big = o.createChild("Big");
    big.transform().setLocalPosition(Vec3(-1, 0, 0));
    big.addComponent<BoxCollider>().size = Vec3(1);
    SceneObject& small = o.createChild("Small");
    small.transform().setLocalPosition(Vec3(1, 0, 0));
    small.addComponent<BoxCollider>().size = Vec3(0.5f);
    RigidBody& b = o.addComponent<RigidBody>();
    b.setMass(9);
    return b;
}

Collider& end(RigidBody& dumbbell, const char* which) {
    return *dumbbell.transform().find(which)->object().getComponent<BoxCollider>();
}

TEST_F(PhysicsFixture, ChildCollidersMakeOneBodyWithItsCentreOfMass) {
    RigidBody& b = dumbbell(engine, "Dumbbell", Vec3(0, 3, 0));
    // Volumes 1 and 1/8: the centre sits at (−1 + 1/8) / (9/8) = −7/9 m.
    EXPECT_NEAR(b.centerOfMass().x, -7.0f / 9, 1e-4f);
    steps(150);
    // It lies on both cubes: the big one flat on the ground.
    EXPECT_NEAR(end(b, "Big").transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(b.velocity()), 0.01f);
    EXPECT_EQ(end(b, "Small").attachedRigidBody(), &b);
}

// A dumbbell's small end switched off and on again: a body that keeps its
// mass distribution turns about the same centre with the same inertia
// throughout (as a held weapon whose edge comes and goes with each swing);
// one that does not moves its centre onto the big end and back.
TEST_F(PhysicsFixture, AKeptMassDistributionStaysAsCollidersComeAndGo) {
    for (bool keep : {false, true}) {
        RigidBody& b = dumbbell(engine, keep ? "Kept" : "Following", Vec3(keep ? 3 : -3, 3, 0));
        Collider& small = end(b, "Small");
        b.setUseGravity(false);
        b.keepsMassDistribution = keep;
        steps(1);
        const Vec3 centre = b.centerOfMass(), inertia = b.inertiaTensor();
        EXPECT_NEAR(centre.x, -7.0f / 9, 1e-4f);
        small.setEnabled(false);
        steps(1);
        if (keep) {
            EXPECT_NEAR(glm::distance(b.centerOfMass(), centre), 0, 1e-5f);
            EXPECT_NEAR(glm::distance(b.inertiaTensor(), inertia), 0, 1e-4f);
        } else {
            EXPECT_NEAR(b.centerOfMass().x, -1, 1e-4f);
        }
        // The shapes still follow the colliders: the small end is gone from
        // what the body touches, and back when switched on.
        EXPECT_EQ(small.attachedRigidBody(), nullptr);
        small.setEnabled(true);
        steps(1);
        EXPECT_EQ(small.attachedRigidBody(), &b);
        EXPECT_NEAR(b.centerOfMass().x, -7.0f / 9, 1e-4f);
    }
}

TEST_F(PhysicsFixture, SwitchingAColliderOffLetsTheBodyFall) {
    SceneObject& o = makeBox("Box", Vec3(0, 0.5f, 0), Vec3(1), 1);
    steps(25);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f);
    o.getComponent<BoxCollider>()->setEnabled(false);
    steps(25);
    EXPECT_LT(o.transform().position().y, 0);
    // Back on, with the body moved above the ground, it lands again.
    o.transform().setPosition(Vec3(0, 2, 0));
    o.getComponent<RigidBody>()->setVelocity(Vec3(0));
    o.getComponent<BoxCollider>()->setEnabled(true);
    steps(100);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsFixture, ScaledObjectsScaleTheirShapes) {
    SceneObject& o = makeBox("Box", Vec3(0, 3, 0), Vec3(1), 1);
    o.transform().setLocalScale(Vec3(1, 3, 1));
    SceneObject& ball = makeSphere("Ball", Vec3(4, 3, 0), 0.5f, 1);
    ball.transform().setLocalScale(Vec3(2));
    steps(100);
    EXPECT_NEAR(o.transform().position().y, 1.5f, 0.02f);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.02f);
}

TEST_F(PhysicsFixture, BodiesNeverSleep) {
    SceneObject& o = makeBox("Box", Vec3(0, 0.5f, 0), Vec3(1), 1);
    steps(300);
    RigidBody& b = *o.getComponent<RigidBody>();
    b.addForce(Vec3(0.5f, 0, 0), ForceMode::VelocityChange);
    steps(1);
    EXPECT_GT(b.velocity().x, 0.1f);
}

TEST_F(PhysicsFixture, DestroyingAndDeactivatingTakeBodiesOut) {
    SceneObject& a = makeBox("A", Vec3(0, 3, 0), Vec3(0.5f), 1);
    SceneObject& b = makeBox("B", Vec3(2, 3, 0), Vec3(0.5f), 1);
    steps(1);
    EXPECT_EQ(world.bodyCount(), 2);
    engine.destroy(a);
    b.setActive(false);
    steps(1);
    EXPECT_EQ(world.bodyCount(), 0);
    float y = b.transform().position().y;
    steps(5);
    EXPECT_EQ(b.transform().position().y, y);
    b.setActive(true);
    steps(5);
    EXPECT_EQ(world.bodyCount(), 1);
    EXPECT_LT(b.transform().position().y, y);
}

// Poses of every body after a busy few seconds: a pile, a chain and a spinner.
std::vector<float> runScene() {
    Engine engine(7);
    PhysicsWorld& world = PhysicsWorld::of(engine);
    (void)world;
    SceneObject& ground = engine.createObject("Ground");
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<BoxCollider>().size = Vec3(40, 1, 40);
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = engine.createObject("Box" + std::to_string(i));
        o.transform().setPositionAndRotation(Vec3(0.3f * (i % 3), 1 + 0.8f * i, 0.2f * (i % 2)),
                                             euler(7.0f * i, 13.0f * i, 3.0f * i));
        o.addComponent<BoxCollider>().size = Vec3(0.6f, 0.4f, 0.5f);
        bodies.push_back(&o.addComponent<RigidBody>());
    }
    RigidBody* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
        SceneObject& o = engine.createObject("Link" + std::to_string(i));
        o.transform().setPosition(Vec3(4 + 0.5f * i, 4, 0));
        o.addComponent<CapsuleCollider>().direction = 0;
        o.getComponent<CapsuleCollider>()->height = 0.5f;
        o.getComponent<CapsuleCollider>()->radius = 0.1f;
        auto& j = o.addComponent<ConfigurableJoint>();
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        j.anchor = Vec3(-0.25f, 0, 0);
        j.connectedBody = previous;
        j.slerpDrive = {300, 5};
        previous = o.getComponent<RigidBody>();
        bodies.push_back(previous);
    }
    engine.run(3);
    std::vector<float> out;
    for (RigidBody* b : bodies) {
        Vec3 p = b->position();
        Quat q = b->rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(PhysicsDeterminism, SameInputsGiveBitIdenticalPoses) {
    std::vector<float> a = runScene();
    std::vector<float> b = runScene();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // And the scene did something.
    EXPECT_LT(a[1], 1.0f + 0.8f * 0);
}

} // namespace
} // namespace bk::test
