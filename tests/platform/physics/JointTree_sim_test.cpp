// The exact solve of a tree of joints, in a world stepped as the fighters'
// is (short substeps, so a drive's compliance is large), with bodies that
// each carry several joints and rows that leave the tree in mid-step.
#include <gtest/gtest.h>

#include <string>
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

} // namespace
} // namespace bk::test
