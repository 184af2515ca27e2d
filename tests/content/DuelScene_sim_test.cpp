#include "content/DuelScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "fighter/FighterMeasures.h"
#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Joystick.h"

namespace bk {
namespace {

struct StickCase {
    const char* name;
    Vec2 stick;
};

void PrintTo(const StickCase& c, std::ostream* os) {
    *os << c.name << " (" << c.stick.x << ", " << c.stick.y << ")";
}

// The player's fighter alone on the duel's open ground, under its follow
// camera, walked by the stick as a player would hold it.
class StickWalk : public ::testing::TestWithParam<StickCase> {};

// Each of the eight ways the stick points walks the player's fighter that
// way on screen at the promised walking speed: the template's next retune
// cannot quietly break the walk.
TEST_P(StickWalk, GoesWhereTheStickPointsOnScreenAtTheWalkingSpeed) {
    Engine engine(1);
    PhysicsWorld::of(engine);
    DuelScene::registerScene(engine, DuelScene::kOpenGround);
    ASSERT_TRUE(engine.loadScene(DuelScene::kBuildIndex));
    DuelScene::Fighters f = DuelScene::find(engine);
    ASSERT_TRUE(f.player && f.opponent);
    DuelScene::putOpponentAside(f);

    engine.run(0.5);
    Joystick* stick = Joystick::find(engine, "Movement");
    ASSERT_NE(stick, nullptr);
    stick->drive(GetParam().stick);
    // A second to turn and come up to speed, then two at it.
    engine.run(1.0);
    const RigidBody& root = *f.player->player->rootPhysics;
    const Vec3 start = root.position();
    engine.run(2.0);
    const Vec3 moved = flatten(root.position() - start);
    stick->release();

    const Vec2 want = glm::normalize(GetParam().stick);
    const Vec2 screen = screenDirection(*f.player->playerCamera->followCamera, moved);
    EXPECT_NEAR(screen.x, want.x, kScreenTolerance) << "across the screen";
    EXPECT_NEAR(screen.y, want.y, kScreenTolerance) << "up the screen";
    const float speed = glm::length(moved) / 2.0f;
    EXPECT_NEAR(speed, kWalkSpeed, kSpeedTolerance * kWalkSpeed) << "walking speed, m/s";
}

const float kDiagonal = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    EightWays, StickWalk,
    ::testing::Values(StickCase{"Right", {1, 0}}, StickCase{"UpRight", {kDiagonal, kDiagonal}},
                      StickCase{"Up", {0, 1}}, StickCase{"UpLeft", {-kDiagonal, kDiagonal}},
                      StickCase{"Left", {-1, 0}}, StickCase{"DownLeft", {-kDiagonal, -kDiagonal}},
                      StickCase{"Down", {0, -1}}, StickCase{"DownRight", {kDiagonal, -kDiagonal}}),
    [](const ::testing::TestParamInfo<StickCase>& i) { return std::string(i.param.name); });

} // namespace
} // namespace bk
