// Substeps: a fast-turning body stays on its joint, contacts and joint loads
// are reported once per step as without them, and overlaps can be undone
// without a kick.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/SceneObject.h"
#include "support/ContactRecorder.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

using Kind = ContactRecorder::Kind;

class Substeps : public PhysicsFixture {
protected:
    // A 0.5 m rod hung by one end from the world, spun about the hinge: the
    // widest its end came from the hinge point over 25 steps.
    float widestGap(int substeps, float spin) {
        world.setSubsteps(substeps);
        world.setExactJointTrees(true);
        SceneObject& rod = makeBox("Rod", Vec3(0, 5, 0), Vec3(0.06f, 0.5f, 0.06f), 2);
        rod.getComponent<RigidBody>()->setUseGravity(false);
        auto& j = rod.addComponent<ConfigurableJoint>();
        j.anchor = {0, 0.25f, 0};
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        steps(1);
        RigidBody& b = *rod.getComponent<RigidBody>();
        b.setAngularVelocity({0, 0, spin});
        b.setVelocity(Vec3(spin * 0.25f, 0, 0)); // turning about the hinge
        float widest = 0;
        for (int i = 0; i < 25; ++i) {
            steps(1);
            std::optional<Joint::WorldAnchors> a = j.worldAnchors();
            if (!a) return 1e9f;
            widest = std::max(widest, glm::distance(a->onBody, a->onConnected));
        }
        return widest;
    }
};

TEST_F(Substeps, AWhippedLimbFollowsItsJointOnlyInSmallTurns) {
    // 60 rad/s turns 1.2 rad in one 0.02 s step: the joint, held in velocity,
    // opens by centimetres; in twelve substeps by a few millimetres.
    EXPECT_GT(widestGap(1, 60), 0.03f);
}

TEST_F(Substeps, TwelveSubstepsKeepAWhippedLimbOn) {
    EXPECT_LT(widestGap(12, 60), 0.005f);
}

TEST_F(Substeps, PushesPutBackWhatASubstepOpened) {
    // The gap a substep leaves is closed by the next one's push, not left to
    // the rows' error correction, which closes half of it a substep: in
    // eight substeps the joint opens 2.5 mm instead of 5.2.
    EXPECT_LT(widestGap(8, 60), 0.0035f);
}

TEST_F(Substeps, ContactsAndJointLoadsReadAsWithoutThem) {
    // As fighters' worlds are: with short substeps, undoing an overlap by
    // speed would bounce the box off the ground.
    world.setSubsteps(8);
    world.setSeparatesWithoutSpeed(true);
    // Dropped from 1 m: one begin, at the speed from before the step.
    SceneObject& box = makeBox("Box", Vec3(0, 1.25f, 0), Vec3(0.5f), 2);
    auto& log = box.addComponent<ContactRecorder>();
    // Hanging 2 kg: the joint carries its weight, not eight times it.
    SceneObject& hung = makeBox("Hung", Vec3(3, 5, 0), Vec3(0.2f), 2);
    auto& j = hung.addComponent<FixedJoint>();
    steps(60);
    ASSERT_EQ(log.count(Kind::Begin, "Ground"), 1);
    EXPECT_NEAR(log.first(Kind::Begin)->collision.relativeVelocity.y, 4.4f, 0.15f);
    EXPECT_EQ(log.count(Kind::End, "Ground"), 0);
    EXPECT_NEAR(glm::length(j.currentForce()), 2 * 9.81f, 0.5f);
}

TEST_F(Substeps, ABlowWithinAStepBreaksAJointAsItWouldInOneStep) {
    // 20 N·s in one step is 1000 N over it; the joint gives at 500.
    for (int n : {1, 12}) {
        SCOPED_TRACE(n);
        world.setSubsteps(n);
        SceneObject& box = makeBox("Box" + std::to_string(n), Vec3(4.0f * n, 5, 0), Vec3(0.2f), 2);
        auto& j = box.addComponent<FixedJoint>();
        j.breakForce = 500;
        steps(1);
        ASSERT_NE(box.getComponent<FixedJoint>(), nullptr);
        box.getComponent<RigidBody>()->addForce({20, 0, 0}, ForceMode::Impulse);
        steps(2);
        EXPECT_EQ(box.getComponent<FixedJoint>(), nullptr);
    }
}

TEST_F(Substeps, OverlapsCanBeUndoneWithoutAKick) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        world.setSubsteps(12);
        world.setSeparatesWithoutSpeed(on);
        EXPECT_EQ(world.separatesWithoutSpeed(), on);
        // Sunk 3 cm into the ground.
        SceneObject& box =
            makeBox(on ? "Split" : "Kicked", Vec3(on ? 4 : -4, 0.22f, 0), Vec3(0.5f), 2);
        steps(1);
        const float up = box.getComponent<RigidBody>()->velocity().y;
        if (on)
            EXPECT_LT(up, 0.1f);
        else
            EXPECT_GT(up, 1.0f);
    }
}

} // namespace
} // namespace bk::test
