// How far a joint may stretch under a blow, and how fast a body may spin.
#include <gtest/gtest.h>

#include "platform/physics/ConfigurableJoint.h"
#include "platform/scene/SceneObject.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

// A 1 kg "fist" hung from a fixed 10 kg body by a locked joint, struck away
// far harder than the joint can hold within a step.
struct StruckLimb {
    RigidBody* fist;
    ConfigurableJoint* joint;
    Transform* anchor;
};

class LimbLimits : public PhysicsFixture {
protected:
    StruckLimb strike(const std::string& tag, float x, float stretch);
};

StruckLimb LimbLimits::strike(const std::string& tag, float x, float stretch) {
    SceneObject& base = makeBox(tag + "Base", Vec3(x, 3, 0), Vec3(0.4f), 10);
    base.getComponent<RigidBody>()->setKinematic(true);
    SceneObject& fist = makeBox(tag + "Fist", Vec3(x, 2.5f, 0), Vec3(0.1f), 1);
    auto& j = fist.addComponent<ConfigurableJoint>();
    j.connectedBody = base.getComponent<RigidBody>();
    j.anchor = {0, 0.3f, 0};
    j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
    j.enablePreprocessing = false;
    j.projectionDistance = stretch;
    return {fist.getComponent<RigidBody>(), &j, &base.transform()};
}

float gap(const StruckLimb& s) {
    Vec3 a = s.fist->transform().transformPoint(s.joint->anchor);
    return glm::length(a - (s.anchor->position() + Vec3(0, -0.2f, 0)));
}

TEST_F(LimbLimits, TheWorldAnchorsAreWhereTheSolverHoldsThem) {
    StruckLimb held = strike("Held", 2, 0.5f);
    // Its mass off the object's origin, so that the solver's frames differ from the object's.
    held.fist->object().getComponent<BoxCollider>()->center = {0, -0.15f, 0};
    EXPECT_FALSE(held.joint->worldAnchors()) << "the joint is not made before a step";
    steps(2);
    ASSERT_TRUE(held.joint->worldAnchors());
    Joint::WorldAnchors a = *held.joint->worldAnchors();
    EXPECT_LT(glm::distance(a.onBody, a.onConnected), 1e-3f);
    EXPECT_LT(glm::distance(a.onConnected, held.anchor->position() + Vec3(0, -0.2f, 0)), 1e-4f);

    held.fist->addForce(Vec3(400, 0, 0), ForceMode::Impulse);
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        steps(1);
        a = *held.joint->worldAnchors();
        EXPECT_LT(
            glm::distance(a.onBody, held.fist->transform().transformPoint(held.joint->anchor)),
            1e-4f);
        EXPECT_NEAR(glm::distance(a.onBody, a.onConnected), gap(held), 1e-4f);
        widest = std::max(widest, glm::distance(a.onBody, a.onConnected));
    }
    EXPECT_GT(widest, 0.4f) << "the blow opened the socket toward its stretch";

    held.joint->setEnabled(false);
    EXPECT_FALSE(held.joint->worldAnchors()) << "a joint out of the world has no anchors";
}

TEST_F(LimbLimits, AStruckLimbStaysWithinItsStretch) {
    StruckLimb free = strike("Free", -2, std::numeric_limits<float>::infinity());
    StruckLimb held = strike("Held", 2, 0.5f);
    steps(2);
    for (const StruckLimb* s : {&free, &held})
        s->fist->addForce(Vec3(400, 0, 0), ForceMode::Impulse);
    float freeWorst = 0, heldWorst = 0;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        freeWorst = std::max(freeWorst, gap(free));
        heldWorst = std::max(heldWorst, gap(held));
    }
    // Unbounded, the socket tears open by metres; bounded, never past its stretch.
    EXPECT_GT(freeWorst, 2.0f);
    EXPECT_LE(heldWorst, 0.5f + 1e-3f);
    // The bound tells how often it had to act, and how far it found the anchors.
    EXPECT_EQ(free.joint->stretchGuarded().steps, 0);
    const Joint::StretchGuard guard = held.joint->stretchGuarded();
    EXPECT_GT(guard.steps, 0);
    EXPECT_GT(guard.farthest, 0.5f);
}

TEST_F(LimbLimits, ABoundThatIsNeverReachedNeverActs) {
    StruckLimb held = strike("Held", 2, 0.5f);
    held.fist->addForce(Vec3(2, 0, 0), ForceMode::Impulse);
    steps(60);
    EXPECT_EQ(held.joint->stretchGuarded().steps, 0);
    EXPECT_EQ(held.joint->stretchGuarded().farthest, 0);
}

TEST_F(LimbLimits, ASpinCapHoldsABodyToItsFastestSpin) {
    SceneObject& capped = makeBox("Capped", Vec3(-1, 3, 0), Vec3(0.3f), 1);
    SceneObject& free = makeBox("Free", Vec3(1, 3, 0), Vec3(0.3f), 1);
    capped.getComponent<RigidBody>()->maxAngularVelocity = 7;
    for (SceneObject* o : {&capped, &free})
        o->getComponent<RigidBody>()->setAngularVelocity(Vec3(0, 0, 40));
    steps(1);
    EXPECT_NEAR(glm::length(capped.getComponent<RigidBody>()->angularVelocity()), 7, 0.05f);
    EXPECT_GT(glm::length(free.getComponent<RigidBody>()->angularVelocity()), 35);
}

} // namespace
} // namespace bk::test
