#include <gtest/gtest.h>

#include <memory>

#include "fighter/weapons/BK_FootDust.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// The fighter's feet, their dust counted.
class FootDust : public FighterFixture {
protected:
    FootDust() {
        for (RigidBody* foot : {player().footLeftPhysics.get(), player().footRightPhysics.get()}) {
            auto* dust = foot->object().getComponent<BK_FootDust>();
            Template base = dust->dustParticle;
            dust->dustParticle = [base, n = puffs](SceneObject& o) {
                ++*n;
                base(o);
            };
        }
    }
    std::shared_ptr<int> puffs = std::make_shared<int>(0);
};

TEST_F(FootDust, AFighterStandingStillMakesNone) {
    steps(150);
    EXPECT_EQ(*puffs, 0);
}

TEST_F(FootDust, AWalkingFighterKicksItUpAtItsFootfalls) {
    steps(25);
    inputs().key_Inputs = {0, 1};
    steps(150);
    // About two footfalls a second over three seconds.
    EXPECT_GE(*puffs, 3);
    // In the air there is no dust, whatever the feet touch.
    const int before = *puffs;
    inputs().key_Inputs = {0, 0};
    player().rootPhysics->setPosition({0, 30, 0});
    controller().moveDir = {0, 0, 1};
    steps(10);
    EXPECT_EQ(*puffs, before);
}

} // namespace
} // namespace bk::test
