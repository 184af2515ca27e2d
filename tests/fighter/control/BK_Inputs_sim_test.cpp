#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// A fighter and a second one whose hub answers for a target marker that the
// test puts at any distance from the first fighter's root.
class Inputs : public FighterFixture {
protected:
    Inputs() {
        other = &spawnFighter({0, 0, 30});
        marker = &other->createChild("Target");
        steps(1);
        inputs().setEnabled(true);
        // The rules read at the default striking distance (the template's is shorter).
        inputs().strikeDistance = 2;
        controller().trackObject = &marker->transform();
    }
    // Places the target d from the root along x (exactly d apart).
    void targetAt(float d) {
        Vec3 r = player().rootPhysics->position();
        Vec3 at = r + Vec3(d, 0, 0);
        // Nudged until the marker, as its parent places it, sits exactly d away.
        auto apart = [&] {
            marker->transform().setPosition(at);
            return glm::length(marker->transform().position() - r);
        };
        // Its parent stands far off, so its z rounds on the way; search the
        // floats about d for one that lands exactly.
        const float x0 = at.x;
        for (int k = 0; k < 64 && apart() != d; ++k) {
            at.z = std::nextafter(at.z, at.z + 1);
            at.x = x0;
            for (int i = 0; i < 64; ++i) at.x = std::nextafter(at.x, r.x);
            for (int i = 0; i < 128 && apart() != d; ++i) at.x = std::nextafter(at.x, at.x + 1);
        }
    }
    bool exactly(float d) const {
        return glm::length(marker->transform().position() - player().rootPhysics->position()) == d;
    }
    void frame() { engine.frame(0.0); } // a frame with no fixed step: the root stays put
    bool anyStrike() const {
        const BK_Inputs& in = *deps->inputs;
        return in.keyPunchLeft_Input || in.keyPunchRight_Input || in.keyKickLeft_Input ||
               in.keyKickRight_Input;
    }
    SceneObject* other = nullptr;
    SceneObject* marker = nullptr;
};

TEST_F(Inputs, AtExactlyTwoTheOpponentNeitherStrikesNorClosesIn) {
    inputs().simpleAI = true;
    targetAt(2.0f);
    if (!exactly(2.0f)) GTEST_SKIP() << "no float places the target exactly 2 from this root";
    frame();
    EXPECT_FALSE(anyStrike());
    EXPECT_EQ(controller().moveDir, Vec3(0)); // neither closing in nor backing away
    EXPECT_EQ(inputs().key_Inputs, Vec2(0));
}

TEST_F(Inputs, TheOpponentClosesInStandsOrBacksAwayFromItsGunsTarget) {
    inputs().simpleAI = true;
    Vec3 fwd = player().rootPhysics->transform().forward();
    Vec3 flatFwd = glm::normalize(Vec3(fwd.x, 0, fwd.z));
    struct Case {
        float distance;
        bool gun;
        float keyY;
        float alongForward; // moveDir · forward
    };
    // Out of sight (past the head-tracking distance) it stands.
    const float beyond = controller().headTrackDistance + 1;
    for (Case c : {Case{3.0f, false, 1, -1}, Case{3.0f, true, -1, 1}, Case{4.9f, true, -1, 1},
                   Case{beyond, false, 0, 0}}) {
        SCOPED_TRACE(c.distance);
        deps->weapons->weaponAssignedLeft = c.gun;
        deps->weapons->isGun = c.gun;
        targetAt(c.distance);
        frame();
        if (!c.gun && !inputs().wantsToCloseIn()) continue; // the wander draw said stand
        EXPECT_EQ(inputs().key_Inputs.y, c.keyY);
        EXPECT_EQ(inputs().key_Inputs.x, 0);
        EXPECT_NEAR(glm::dot(controller().moveDir, flatFwd), c.alongForward, 1e-4);
        if (c.gun) {
            EXPECT_TRUE(inputs().mouseLeft_input);
        }
    }
}

TEST_F(Inputs, AStrikeIsHeldForActionTimeThenCoolsDownAsLong) {
    inputs().simpleAI = true;
    targetAt(1.5f);
    frame();
    ASSERT_TRUE(anyStrike());
    EXPECT_TRUE(inputs().strikeInProgress());
    // Hold and cool-down are each 0.3…0.8 s of game time.
    double t = 0;
    while (anyStrike() && t < 1) {
        engine.frame(0.01);
        t += 0.01;
    }
    EXPECT_GE(t, 0.29);
    EXPECT_LE(t, 0.81);
    EXPECT_TRUE(inputs().strikeInProgress());
    double cool = 0;
    targetAt(3.5f); // out of reach, so no new strike starts
    while (inputs().strikeInProgress() && cool < 1) {
        engine.frame(0.01);
        cool += 0.01;
    }
    EXPECT_NEAR(cool, t, 0.021);
}

TEST_F(Inputs, AnUnarmedFighterKeepsTryingToPickUpAWeapon) {
    inputs().simpleAI = true;
    targetAt(3.0f);
    frame();
    EXPECT_TRUE(deps->weapons->simpleAIWeaponCheck);
    bool raised = false;
    for (int i = 0; i < 40 && !raised; ++i) {
        engine.frame(0.01);
        raised = inputs().keyEquipLeft_Input;
    }
    EXPECT_TRUE(raised);
    engine.frame(0.05);
    EXPECT_FALSE(inputs().keyEquipLeft_Input); // up for about one frame
}

TEST_F(Inputs, ThePlayerMovesWithTheStickNamedMovement) {
    frame();
    EXPECT_EQ(inputs().key_Inputs, Vec2(0)); // no stick in the scene: 0
    SceneObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Joystick& j = engine.createObject("Movement", &canvas.transform()).addComponent<Joystick>();
    j.drive({1, 0});
    targetAt(8.0f); // far: no strike, no approach step
    frame();
    EXPECT_EQ(inputs().key_Inputs, Vec2(1, 0));
    EXPECT_FALSE(anyStrike());
    // In reach, the player's fighter strikes by itself; the stick never does.
    j.release();
    targetAt(1.5f);
    frame();
    EXPECT_TRUE(anyStrike());
}

} // namespace
} // namespace bk::test
