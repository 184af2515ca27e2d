/*
 * Tests how a fighter's strengths become joint drives. Each strength pair is built into a record,
 * each joint is given a copy of its own record, and the joints are listed in a fixed order. The
 * tests read these links on the fixture's fighter, then change a record or a template value to see
 * how far the change reaches.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/FighterTemplate.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// Compares with no tolerance, which works because a joint's drive is a plain copy of its record
// and no arithmetic comes between.
bool same(const JointDrive& a, const JointDrive& b) {
    return a.spring == b.spring && a.damper == b.damper && a.maximumForce == b.maximumForce &&
           a.useAcceleration == b.useAcceleration;
}

using FighterRig = FighterFixture;

TEST_F(FighterRig, BuildsEveryRecordFromItsOwnStrengths) {
    const BK_Player& p = player();
    struct Case {
        const char* name;
        const JointDrive& record;
        float spring, damper;
    };
    const Case cases[] = {
        {"no", p.noJointDrive, 0, 0},
        {"root", p.rootJointDrive, 60000, 1000},
        {"bodyLower", p.bodyLowerJointDrive, 15000, 1000},
        {"bodyUpper", p.bodyUpperJointDrive, 10000, 1000},
        {"head", p.headJointDrive, 500, 100},
        {"armLeft", p.armLeftJointDrive, 5000, 500},
        {"armRight", p.armRightJointDrive, 5000, 500},
        {"handLeft", p.handLeftJointDrive, 5000, 500},
        {"handRight", p.handRightJointDrive, 5000, 500},
        {"legLeft", p.legLeftJointDrive, 30000, 1000},
        {"legRight", p.legRightJointDrive, 30000, 1000},
        // The template damps the feet harder than the default.
        {"footLeft", p.footLeftJointDrive, 30000, 3000},
        {"footRight", p.footRightJointDrive, 30000, 3000},
        {"armsPose", p.armsPoseJointDrive, 30000, 1000},
        {"armsRelax", p.armsRelaxJointDrive, 500, 100},
        {"bodyPose", p.bodyPoseJointDrive, 30000, 1000},
        {"grab", p.grabJointDrive, 1500, 250},
        {"ragdoll", p.ragdollJointDrive, 500, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record.spring, c.spring);
        EXPECT_EQ(c.record.damper, c.damper);
        // Even the limp record has no force cap: a spring of 0 is what makes it limp.
        EXPECT_TRUE(std::isinf(c.record.maximumForce) && c.record.maximumForce > 0);
        EXPECT_EQ(c.record.useAcceleration, 0);
    }
}

TEST_F(FighterRig, GivesEachJointItsOwnRecordAndListsThemInRegistryOrder) {
    const BK_Player& p = player();
    const ConfigurableJoint* order[] = {
        p.rootJoint.get(),     p.bodyLowerJoint.get(), p.bodyUpperJoint.get(),
        p.headJoint.get(),     p.armLeftJoint.get(),   p.armRightJoint.get(),
        p.handLeftJoint.get(), p.handRightJoint.get(), p.legLeftJoint.get(),
        p.legRightJoint.get(), p.footLeftJoint.get(),  p.footRightJoint.get()};
    // Runs parallel to the joints above: entry i here is the record that joint i must carry. A new
    // joint has to go into both arrays at the same place.
    const JointDrive* own[] = {
        &p.rootJointDrive,     &p.bodyLowerJointDrive, &p.bodyUpperJointDrive,
        &p.headJointDrive,     &p.armLeftJointDrive,   &p.armRightJointDrive,
        &p.handLeftJointDrive, &p.handRightJointDrive, &p.legLeftJointDrive,
        &p.legRightJointDrive, &p.footLeftJointDrive,  &p.footRightJointDrive};
    // Stops the test on a wrong count, since the loop below reads entries 0 to 11.
    ASSERT_EQ(p.playerJoints.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.playerJoints[i].get(), order[i]);
        EXPECT_TRUE(same(order[i]->slerpDrive, *own[i]));
    }
}

TEST_F(FighterRig, AGivenRecordIsACopy) {
    BK_Player& p = player();
    // Changing a record after the joints are built does nothing to the joint, which keeps its
    // 60000. Code that wants a new strength to act must give the record to the joint again.
    p.rootJointDrive.spring = 5;
    EXPECT_EQ(p.rootJoint->slerpDrive.spring, 60000);
}

TEST_F(FighterRig, ATemplateOverrideReachesOnlyItsOwnJoint) {
    // The usual template runs first and the override second, otherwise the template could write
    // over the 321. By the time instantiate returns, the record and the joint have both been built
    // from the new value.
    Template tpl = [](SceneObject& root) {
        FighterTemplate::make()(root);
        root.getComponent<BK_Player>()->bodyLowerDamper = 321;
    };
    SceneObject& other = engine.instantiate(tpl, Vec3(3, 0, 0), kIdentity);
    const BK_Player& p = *other.getComponent<BK_Player>();
    EXPECT_EQ(p.bodyLowerJoint->slerpDrive.damper, 321);
    EXPECT_EQ(p.bodyLowerJointDrive.damper, 321);
    // The neighbour's damper and this joint's own spring keep their usual values, so the override
    // changed a single number.
    EXPECT_EQ(p.bodyUpperJoint->slerpDrive.damper, 1000);
    EXPECT_EQ(p.bodyLowerJoint->slerpDrive.spring, 15000);
}

} // namespace
} // namespace bk::test
