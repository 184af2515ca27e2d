// The exact solve of a tree of joints, in a world stepped as the fighters'
// is (short substeps, so a drive's compliance is large), with bodies that
// each carry several joints and rows that leave the tree in mid-step.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

// A row of small boxes, the first hung on the world and each next on the one
// before by a force-limited drive alone, every row soft (as a fighter's root
// hangs on the world by its drive). A torque on the last, beyond the drives'
// limit and turned about every 0.1 s, makes its drive slip and take hold
// again: a row that reaches its bound leaves the tree for the solver's
// sweeps in mid-step. The last box can spin no faster than the torque less
// the slipping drive spins it in 0.1 s. A tree that gave a body shared by
// two joints a second, empty node solved that node as the pool's first
// joint without its bodies, and spun the boxes many times faster.
TEST_F(PhysicsFixture, SlippingDrivesInATreeSpinNothingFasterThanTheTorque) {
    world.setExactJointTrees(true);
    world.setSubsteps(12);
    world.setSolverIterations(10);
    constexpr int kBodies = 6;
    constexpr float kMass = 1, kSide = 0.1f, kLimit = 2, kTorque = 6;
    constexpr int kStepsEachWay = 5;
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        SceneObject& o =
            makeBox("Box" + std::to_string(i), Vec3(0.15f * i, 3, 0), Vec3(kSide), kMass);
        RigidBody& b = *o.getComponent<RigidBody>();
        b.setUseGravity(false);
        b.angularDrag = 0;
        auto& j = o.addComponent<ConfigurableJoint>();
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Free;
        if (i > 0) j.connectedBody = bodies.back();
        j.slerpDrive = {15000, 1000, kLimit, 0};
        bodies.push_back(&b);
    }
    float fastest = 0;
    for (int i = 0; i < 100; ++i) {
        const float sign = (i / kStepsEachWay) % 2 ? 1.0f : -1.0f;
        bodies.back()->addTorque(Vec3(sign * kTorque, 0, 0));
        steps(1);
        for (RigidBody* b : bodies) fastest = std::max(fastest, glm::length(b->angularVelocity()));
    }
    const float inertia = kMass * kSide * kSide / 6;
    const float most = (kTorque - kLimit) * kStepsEachWay * 0.02f / inertia;
    RecordProperty("fastestRadPerS", std::to_string(fastest));
    EXPECT_LT(fastest, 1.05f * most) << fastest << " rad/s for at most " << most;
}

// Parts on a kinematic base, in a world stepped as the fighters' is: each a
// box without gravity on a joint with its anchors locked. The one limb of
// most tests stands 0.4 m tall on a joint at its lower end.
class LimbOnABase : public PhysicsFixture {
protected:
    RigidBody& base(int iterations = 10) {
        world.setExactJointTrees(true);
        world.setSubsteps(12);
        world.setSolverIterations(iterations);
        SceneObject& b = makeBox("Base", Vec3(0, 3, 0), Vec3(0.3f, 0.1f, 0.3f), 10);
        b.getComponent<RigidBody>()->setKinematic(true);
        return *b.getComponent<RigidBody>();
    }
    ConfigurableJoint& part(const char* name, const Vec3& at, const Vec3& size, float mass,
                            RigidBody& on, const Vec3& anchor) {
        SceneObject& o = makeBox(name, at, size, mass);
        o.getComponent<RigidBody>()->setUseGravity(false);
        auto& j = o.addComponent<ConfigurableJoint>();
        j.connectedBody = &on;
        j.anchor = anchor;
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        return j;
    }
    ConfigurableJoint& limb(float mass) {
        return part("Limb", Vec3(0, 3.25f, 0), Vec3(0.08f, 0.4f, 0.08f), mass, base(),
                    Vec3(0, -0.2f, 0));
    }
    // How far apart the joint's anchors stand.
    static float gap(const Joint& j) {
        auto a = j.worldAnchors();
        return a ? glm::distance(a->onBody, a->onConnected) : 0;
    }
};

// A light limb on a ball joint with its twist and swing limited and a stiff
// drive aiming far past both limits, as a kick's wind-up aims a leg, with
// or without a force limit: the limits hold the limb on them against the
// drive. Its joint has eight rows (three anchor locks, two limits, three
// drive axes). A solve that took only six into the tree left a drive axis
// to fight the limits from outside it; and one whose force-limited drive
// left the tree in the solver's last iteration left the limits' answer
// standing against a drive that no longer pushed: both flung the limb.
class LimbOnItsLimits : public LimbOnABase, public ::testing::WithParamInterface<float> {};

TEST_P(LimbOnItsLimits, ADriveAimingPastThemRestsTheLimbOnThem) {
    ConfigurableJoint& j = limb(1.5f);
    RigidBody& body = *j.object().getComponent<RigidBody>();
    j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Limited;
    j.lowAngularXLimit.limit = -10;
    j.highAngularXLimit.limit = 10;
    j.angularYLimit.limit = 20;
    j.angularZLimit.limit = 20;
    j.slerpDrive = {15000, 1000, GetParam(), 0};
    j.targetRotation = glm::angleAxis(80 * kDeg2Rad, glm::normalize(Vec3(1, 1, 1)));
    float fastest = 0, widest = 0;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        fastest = std::max(fastest, glm::length(body.angularVelocity()));
        widest = std::max(widest, gap(j));
    }
    RecordProperty("fastestRadPerS", std::to_string(fastest));
    RecordProperty("widestM", std::to_string(widest));
    // It rattles on its limits a little, at tens of rad/s for a substep.
    EXPECT_LT(fastest, 100.0f);
    EXPECT_LT(widest, 0.01f);
    // On its limits (twist 10°, swing 20°), far short of the 80° it aims at.
    const float turned = angleBetween(body.rotation(), kIdentity);
    EXPECT_GT(turned, 20.0f);
    EXPECT_LT(turned, 25.0f);
}

INSTANTIATE_TEST_SUITE_P(DriveLimits, LimbOnItsLimits,
                         ::testing::Values(500.0f, 2000.0f, 8000.0f,
                                           std::numeric_limits<float>::infinity()));

// A limb on a locked ball joint whose far end starts inside a wall, held
// upright by its drive (or by none), as a fist a blow has driven into the
// chest. The wall
// pushes the end out by moving its position (the world separates overlaps
// without giving them speed), and that push took no notice of the joint:
// each substep it slid the whole limb off its anchor, which the joint then
// pulled back, so the anchors stood apart for as long as the overlap lasted
// (in a match, a hand held on the chest by its pose drive stood 2.4 cm off
// its elbow while the velocities held the joint exactly).
struct OverlapCase {
    float mass, depth, spring;
};

class LimbStartingInAWall : public LimbOnABase,
                            public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(LimbStartingInAWall, IsPushedOutTurningAboutItsJoint) {
    const OverlapCase c = GetParam();
    world.setSeparatesWithoutSpeed(true);
    ConfigurableJoint& j = limb(c.mass);
    j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Free;
    j.slerpDrive = {c.spring, c.spring / 30, std::numeric_limits<float>::infinity(), 0};
    makeWall("Wall", Vec3(0, 3.4f, 0.04f + 0.05f - c.depth), Vec3(0.3f, 0.1f, 0.1f));
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        steps(1);
        widest = std::max(widest, gap(j));
    }
    RecordProperty("widestM", std::to_string(widest));
    // 1.1 to 2.2 mm when the push slid the limb; within 0.7 mm turning it.
    EXPECT_LT(widest, 0.001f);
}

INSTANTIATE_TEST_SUITE_P(Overlaps, LimbStartingInAWall,
                         ::testing::Values(OverlapCase{2.1f, 0.02f, 30000},
                                           OverlapCase{2.1f, 0.04f, 30000},
                                           OverlapCase{2.1f, 0.04f, 5000},
                                           OverlapCase{1.0f, 0.04f, 30000},
                                           OverlapCase{2.1f, 0.04f, 0}));

// A limb set spinning far faster than its joint can follow (a hand left
// spinning 2000 rad/s by a contact between two fighters): the joint holds
// its anchors in velocity while Bullet turns a body at most 0.79 rad a
// substep whatever its spin, so the two disagree. The solver slows such a
// body to half a radian a substep, which both then agree on, and counts it.
TEST_F(LimbOnABase, SpunFasterThanItsJointCanFollowItIsSlowedAndCounted) {
    ConfigurableJoint& j = limb(2.1f);
    j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Free;
    RigidBody& body = *j.object().getComponent<RigidBody>();
    body.setAngularVelocity(Vec3(3000, 0, 0));
    steps(1);
    const float substep = engine.time.fixedDeltaTime / float(world.substeps());
    EXPECT_LE(glm::length(body.angularVelocity()), 0.5f / substep + 1);
    EXPECT_GT(world.guardedTurns(), 0);
    // A limb turning at a speed a joint follows is left alone.
    const long guarded = world.guardedTurns();
    body.setAngularVelocity(Vec3(50, 0, 0));
    steps(5);
    EXPECT_EQ(world.guardedTurns(), guarded);
}

// An arm of two links folded by stiff drives onto a chest held on the same
// base: the forearm presses a body of its own tree, as a gun arm aimed
// across a fighter's chest does. The contact's sweeps move the forearm as
// if it were free, and left to end the step they stood a joint 1 cm open
// under the stiffer drives; with the tree's last word it stays within 0.6 mm.
class ArmFoldedOntoItsChest : public LimbOnABase, public ::testing::WithParamInterface<float> {};

TEST_P(ArmFoldedOntoItsChest, HoldsItsJoints) {
    const float spring = GetParam();
    RigidBody& baseBody = base(20);
    ConfigurableJoint& chest = part("Chest", Vec3(0, 3.5f, -0.12f), Vec3(0.3f, 0.3f, 0.12f), 20,
                                    baseBody, Vec3(0, -0.5f, 0.12f));
    chest.angularXMotion = chest.angularYMotion = chest.angularZMotion = JointMotion::Locked;
    std::vector<ConfigurableJoint*> arm;
    RigidBody* on = &baseBody;
    for (auto [name, y, mass] : {std::tuple{"Upper", 3.2f, 2.1f}, std::tuple{"Fore", 3.5f, 0.5f}}) {
        ConfigurableJoint& j =
            part(name, Vec3(0, y, 0), Vec3(0.08f, 0.3f, 0.08f), mass, *on, Vec3(0, -0.15f, 0));
        j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Free;
        j.slerpDrive = {spring, spring / 30, std::numeric_limits<float>::infinity(), 0};
        j.targetRotation = glm::angleAxis(60 * kDeg2Rad, Vec3(1, 0, 0));
        arm.push_back(&j);
        on = j.object().getComponent<RigidBody>();
    }
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        steps(1);
        for (const ConfigurableJoint* j : {arm[0], arm[1], &chest})
            widest = std::max(widest, gap(*j));
    }
    RecordProperty("widestM", std::to_string(widest));
    EXPECT_LT(widest, 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Drives, ArmFoldedOntoItsChest, ::testing::Values(5000.0f, 30000.0f));

// A 60 kg body held stiffly on a 1 kg foot lands on it from half a metre, as
// a fighter lands from a jump: on the floor, or on a 1 kg plate held on a
// 200 kg slab, as a held blade meets another fighter's forearm. The contact
// must stop the body's 180 N·s at the foot: one that weighed the foot (or
// the plate) alone stopped it as a 1 kg body, the tree's solve gave it back
// the body's speed, and it sank on for substeps.
class LandingOnALightFoot : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(LandingOnALightFoot, DoesNotDriveItIntoWhatItLandsOn) {
    world.setExactJointTrees(true);
    world.setSubsteps(8);
    world.setSolverIterations(10);
    world.setSeparatesWithoutSpeed(true);
    const bool onPlate = GetParam();
    SceneObject* plate = nullptr;
    float top = 0;
    if (onPlate) {
        SceneObject& slab = makeBox("Slab", Vec3(0, 0.1f, 0), Vec3(1, 0.2f, 1), 200);
        plate = &makeBox("Plate", Vec3(0, 0.25f, 0), Vec3(0.5f, 0.1f, 0.5f), 1);
        auto& hold = slab.addComponent<ConfigurableJoint>();
        hold.connectedBody = plate->getComponent<RigidBody>();
        hold.anchor = {0, 0.1f, 0};
        hold.xMotion = hold.yMotion = hold.zMotion = JointMotion::Locked;
        hold.angularXMotion = hold.angularYMotion = hold.angularZMotion = JointMotion::Locked;
        top = 0.3f;
    }
    SceneObject& foot = makeBox("Foot", Vec3(0, top + 0.55f, 0), Vec3(0.25f, 0.1f, 0.25f), 1);
    SceneObject& body = makeBox("Body", Vec3(0, top + 0.9f, 0), Vec3(0.4f, 0.6f, 0.4f), 60);
    auto& j = body.addComponent<ConfigurableJoint>();
    j.connectedBody = foot.getComponent<RigidBody>();
    j.anchor = {0, -0.3f, 0};
    j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Locked;
    float deepest = 0, fastest = 0;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        const float under = plate ? plate->transform().position().y + 0.05f : 0;
        deepest = std::max(deepest, under - (foot.transform().position().y - 0.05f));
        fastest = std::max(fastest, -foot.getComponent<RigidBody>()->velocity().y);
    }
    RecordProperty("deepestM", std::to_string(deepest));
    EXPECT_GT(fastest, 2.5f); // it did land at speed
    EXPECT_LT(deepest, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Trees, LandingOnALightFoot, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "OnAHeldPlate" : "OnTheFloor";
                         });

} // namespace
} // namespace bk::test
