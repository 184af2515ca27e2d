// Fixed joints: glue, pinning to the world, and letting go.
#include <gtest/gtest.h>

#include "platform/scene/SceneObject.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

TEST_F(PhysicsFixture, FixedJointGluesTwoBodiesThroughATumble) {
    for (bool preprocessing : {true, false}) {
        float x = preprocessing ? -2.0f : 2.0f;
        std::string tag = preprocessing ? "Firm" : "Soft";
        SceneObject& a = makeBox(tag + "A", Vec3(x, 2, 0), Vec3(0.4f), 3, euler(20, 30, 40));
        SceneObject& b = makeBox(tag + "B", Vec3(x + 0.3f, 2.4f, 0.1f), Vec3(0.2f, 0.6f, 0.2f), 1,
                                 euler(0, 10, 70));
        auto& j = b.addComponent<FixedJoint>();
        j.connectedBody = a.getComponent<RigidBody>();
        j.enablePreprocessing = preprocessing;
        a.getComponent<RigidBody>()->setAngularVelocity(Vec3(3, -2, 5));
    }
    steps(1);
    auto relative = [&](const std::string& tag) {
        Transform& a = engine.find(tag + "A")->transform();
        Transform& b = engine.find(tag + "B")->transform();
        return std::pair{glm::inverse(a.rotation()) * (b.position() - a.position()),
                         glm::inverse(a.rotation()) * b.rotation()};
    };
    auto firm = relative("Firm"), soft = relative("Soft");
    // In flight they stay glued; the landing jolts them apart for a moment
    // (the contacts and the joint share 20 iterations), then they are back.
    float flight = 0, landing = 0, softLanding = 0, turnWorst = 0;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        auto f = relative("Firm"), s = relative("Soft");
        float drift = glm::length(f.first - firm.first);
        if (i < 15) flight = std::max(flight, drift);
        landing = std::max(landing, drift);
        softLanding = std::max(softLanding, glm::length(s.first - soft.first));
        turnWorst = std::max(turnWorst, angleBetween(f.second, firm.second));
    }
    EXPECT_LT(flight, 0.001f);
    EXPECT_LT(landing, 0.02f);
    EXPECT_LT(softLanding, 0.05f);
    EXPECT_LT(turnWorst, 2.0f);
    EXPECT_LT(glm::length(relative("Firm").first - firm.first), 0.001f);
    EXPECT_LT(glm::length(relative("Soft").first - soft.first), 0.002f);
    // Both landed and came to rest on the ground.
    EXPECT_LT(engine.find("FirmA")->transform().position().y, 0.6f);
}

TEST_F(PhysicsFixture, FixedJointToTheWorldPinsUntilItsBreakForceIsZero) {
    SceneObject& weapon = makeBox("Weapon", Vec3(0, 3, 0), Vec3(0.1f, 0.1f, 0.8f), 2);
    auto& pin = weapon.addComponent<FixedJoint>();
    steps(30);
    EXPECT_NEAR(weapon.transform().position().y, 3, 1e-3f);
    EXPECT_NEAR(pin.currentForce().y, 2 * 9.81f, 0.2f);
    // As a pick-up frees a stuck weapon: break force 0 breaks it at the next step.
    pin.breakForce = 0;
    steps(1);
    EXPECT_EQ(weapon.getComponent<FixedJoint>(), nullptr);
    EXPECT_EQ(world.jointCount(), 0);
    steps(10);
    EXPECT_LT(weapon.transform().position().y, 2.8f);
}

} // namespace
} // namespace bk::test
