// The autopilot plays the stick as a player would: toward the opponent,
// let go within reach, round what stands in the way.
#include "game/Autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/WeaponTemplate.h"
#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

class AutopilotTest : public FighterFixture {
protected:
    AutopilotTest() {
        // The match's camera: in front of the fighter, looking back down -z.
        SceneObject& c = engine.createObject("Main Camera");
        c.transform().setPositionAndRotation({0, 2.8f, 9}, euler(13, 180, 0));
        deps->playerCamera->followCamera = &c.addComponent<Camera>();
        SceneObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        stick = &engine.createObject("Movement", &canvas.transform()).addComponent<Joystick>();
        target = &engine.createObject("Target");
        Autopilot& a = engine.createObject("Autopilot").addComponent<Autopilot>();
        a.fighter = deps;
        a.target = &target->transform();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(dt());
    }
    Joystick* stick = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(AutopilotTest, PushesTowardTheTargetAndLetsGoWithinReach) {
    target->transform().setPosition({0, 0, -8}); // up the screen
    frames(2);
    EXPECT_NEAR(stick->vertical(), 1, 0.02f);
    EXPECT_NEAR(stick->horizontal(), 0, 0.02f);
    target->transform().setPosition({0.5f * inputs().strikeDistance, 0, 0});
    frames(2);
    EXPECT_EQ(stick->value(), Vec2(0));
}

TEST_F(AutopilotTest, OneLyingOnTheFloorItWalksOnUntilTheStrikesReach) {
    // Where one standing would be let go of, one lying is walked on to.
    const float s = inputs().strikeDistance;
    const float floor = player().rootPhysics->position().y - 0.9f;
    target->transform().setPosition({1.15f * s, floor, 0});
    frames(2);
    EXPECT_NEAR(std::abs(stick->horizontal()), 1, 0.02f);
    target->transform().setPosition({0.9f * s, floor, 0});
    frames(2);
    EXPECT_EQ(stick->value(), Vec2(0));
}

TEST_F(AutopilotTest, MadeLateItStillWalksStraightAtFirst) {
    target->transform().setPosition({0, 0, -8});
    controller().enableMove = false; // it stays where it is
    frames(200);                     // 4 s of the match gone: the walk is timed from now
    Autopilot& late = engine.createObject("Late").addComponent<Autopilot>();
    late.fighter = deps;
    late.target = &target->transform();
    engine.findComponent<Autopilot>()->setEnabled(false);
    frames(2);
    EXPECT_NEAR(stick->horizontal(), 0, 0.02f);
    EXPECT_NEAR(stick->vertical(), 1, 0.02f);
}

TEST_F(AutopilotTest, HeldUpOnTheWayItStepsAsideAndBack) {
    target->transform().setPosition({0, 0, -8});
    controller().enableMove = false; // as if a pillar stood in the way
    frames(10);
    EXPECT_NEAR(stick->horizontal(), 0, 0.02f);
    // After 1.5 s without headway, a second to one side (1.7 s)...
    frames(75);
    const float aside = stick->horizontal();
    EXPECT_GT(std::abs(aside), 0.5f);
    // ...then straight on again (2.9 s)...
    frames(60);
    EXPECT_NEAR(stick->horizontal(), 0, 0.02f);
    // ...and, still held up 1.5 s after that, to the other side (4.5 s).
    frames(80);
    EXPECT_LT(stick->horizontal() * aside, -0.25f);
}

TEST_F(AutopilotTest, HeldUpUnderOneStandingAboveItBacksOffForAWhile) {
    // On a barrel up the screen, out of the strikes' reach.
    const Vec3 root = player().rootPhysics->position();
    target->transform().setPosition(root + Vec3(0, 1, -1.5f * inputs().strikeDistance));
    controller().enableMove = false; // the barrel's side: no nearer
    frames(10);
    EXPECT_NEAR(stick->vertical(), 1, 0.02f);
    // After 1.5 s without headway it walks away, down the screen (1.7 s)...
    frames(75);
    EXPECT_NEAR(stick->vertical(), -1, 0.02f);
    EXPECT_NEAR(stick->horizontal(), 0, 0.02f);
    // ...for 2.5 s (3.2 s), then toward it again (4.2 s).
    frames(75);
    EXPECT_NEAR(stick->vertical(), -1, 0.02f);
    frames(50);
    EXPECT_NEAR(stick->vertical(), 1, 0.02f);
}

TEST_F(AutopilotTest, EmptyHandedItFetchesAWeaponLyingNearbyAndThenGoesOn) {
    target->transform().setPosition({0, 0, -8});
    // The fighter picks up on its own (with a target to track), and walks as
    // the stick says.
    inputs().setEnabled(true);
    controller().headTrackContainer.emplace_back(&target->transform());
    auto lying = [&](const char* name, const Vec3& at) -> SceneObject& {
        SceneObject& w = engine.instantiate(WeaponTemplate::make(name), at, kIdentity);
        deps->weapons->weapons.emplace_back(&w);
        return w;
    };
    // One off to the side, one falling in from high up (not worth walking to).
    SceneObject& club = lying("Club", {-6, 0.2f, 0});
    SceneObject& sword = lying("Sword", {0, 40, -3});
    Handle<SceneObject> held(&club);
    float nearest = 1e9f;
    for (int i = 0; i < 400 && !deps->weapons->weaponAssignedLeft; ++i) {
        frames(1);
        if (held)
            nearest = std::min(nearest, glm::distance(club.transform().position(),
                                                      player().rootPhysics->position()));
    }
    ASSERT_TRUE(deps->weapons->weaponAssignedLeft) << "came within " << nearest << " m of the club";
    EXPECT_EQ(deps->weapons->heldWeapon(false)->object().name, "Club");
    // Armed, it goes on to the target and leaves the sword, landed by now.
    auto toTarget = [&] {
        return glm::length(
            flatten(target->transform().position() - player().rootPhysics->position()));
    };
    const float before = toTarget();
    frames(100);
    EXPECT_LT(toTarget(), before - 2);
    EXPECT_FALSE(sword.getComponent<BK_WeaponAttributes>()->weaponAssigned);
}

} // namespace
} // namespace bk::test
