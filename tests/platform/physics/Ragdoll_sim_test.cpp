// A twelve-box ragdoll standing on its drives, as a fighter will.
#include <gtest/gtest.h>

#include "support/CrudeRagdoll.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

// Each ragdoll gets 25 steps, half a second, to settle before it is measured or disturbed, so the
// first drop onto its feet does not count. It is then left alone, turned through its first joint,
// or stripped of its drives, and judged mainly by its head and root.
TEST_F(PhysicsFixture, CrudeRagdollStandsForTenSeconds) {
    CrudeRagdoll r = CrudeRagdoll::build(engine, Vec3(0), kBrawlkinLayer);
    steps(25); // settles onto its feet
    const Vec3 head = r.head().position();
    const Vec3 root = r.root().position();
    float worstSag = 0, worstCreep = 0;
    for (int i = 0; i < 500; ++i) {
        steps(1);
        worstSag = std::max(worstSag, head.y - r.head().position().y);
        Vec3 d = r.root().position() - root;
        worstCreep = std::max(worstCreep, std::sqrt(d.x * d.x + d.z * d.z));
    }
    RecordProperty("headSagMm", std::to_string(worstSag * 1000));
    RecordProperty("rootCreepMm", std::to_string(worstCreep * 1000));
    EXPECT_LT(worstSag, 0.005f);
    EXPECT_LT(worstCreep, 0.005f);
    // Sag is measured from the settled pose, so a ragdoll that sank during settling could still
    // pass that check; this absolute height catches it.
    EXPECT_GT(r.head().position().y, 1.69f);
}

TEST_F(PhysicsFixture, CrudeRagdollTurnsToTheFacingItsRootIsGiven) {
    CrudeRagdoll r = CrudeRagdoll::build(engine, Vec3(0), kBrawlkinLayer);
    steps(25);
    const Quat facing = euler(0, -90, 0);
    // The joint takes the inverse of the facing: for -90 degrees about y the target is +90. The
    // other joints keep their targets and carry the head round.
    r.joints[0]->targetRotation = glm::inverse(facing);
    steps(100);
    EXPECT_LT(angleBetween(r.root().transform().forward(), facing * kForward), 2.0f);
    EXPECT_LT(angleBetween(r.head().transform().forward(), facing * kForward), 3.0f);
    EXPECT_GT(r.head().position().y, 1.65f);
}

TEST_F(PhysicsFixture, LimpRagdollCollapses) {
    CrudeRagdoll r = CrudeRagdoll::build(engine, Vec3(0), kBrawlkinLayer);
    steps(25);
    for (ConfigurableJoint* j : r.joints) j->slerpDrive = JointDrive{};
    steps(150);
    EXPECT_LT(r.head().position().y, 0.6f);
    for (RigidBody* b : r.parts) EXPECT_TRUE(std::isfinite(b->position().y));
}

} // namespace
} // namespace bk::test
