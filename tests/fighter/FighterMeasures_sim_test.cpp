#include "fighter/FighterMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/FighterFixture.h"

namespace bk::test {
namespace {

class JointGap : public FighterFixture {
protected:
    JointGap() { steps(25); }
};

TEST_F(JointGap, AStandingFighterShowsNoneAndItsFreeRootDoesNotCount) {
    float widest = 0;
    for (int i = 0; i < 50; ++i) {
        steps(1);
        widest = std::max(widest, largestJointGap(*deps));
    }
    EXPECT_LT(widest, 0.01f);
    // Carried 4 m: the pelvis's joint to the world is left that far behind,
    // the part joints come along shut.
    Transform& t = player().playerContainer->transform();
    t.setPosition(t.position() + Vec3(0, 0, 4));
    steps(1);
    EXPECT_LT(largestJointGap(*deps), 0.01f);
}

TEST_F(JointGap, AFistPulledOutOfItsSocketShowsTheGap) {
    // The fighter's joints hold against any strike and close any pull within
    // a step: with both bodies kinematic the elbow cannot, and the fist is
    // moved by hand.
    player().armLeftPhysics->setKinematic(true);
    player().handLeftPhysics->setKinematic(true);
    Transform& fist = player().handLeftPhysics->transform();
    fist.setPosition(fist.position() + Vec3(0, 0, 0.5f));
    float widest = 0;
    for (int i = 0; i < 5; ++i) {
        steps(1);
        widest = std::max(widest, largestJointGap(*deps));
    }
    EXPECT_GT(widest, 0.4f);
}

} // namespace
} // namespace bk::test
