#include "fighter/FighterMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {
namespace {

// The duel's follow camera: in front of the fighters (+z), tilted down,
// looking back along -z, so the screen's right is world -x.
class ScreenDirection : public ::testing::Test {
protected:
    ScreenDirection() : engine(1) {
        SceneObject& o = engine.createObject("Main Camera");
        o.transform().setPositionAndRotation({0, 2.8f, 9}, euler(13, 180, 0));
        camera = &o.addComponent<Camera>();
    }
    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(ScreenDirection, AMoveOverTheGroundShowsAsTheCameraSeesIt) {
    struct Case {
        Vec3 moved;
        Vec2 screen;
    };
    const float h = std::sqrt(0.5f);
    // Lengths and heights do not matter; away from the camera is up the screen.
    for (Case c : {Case{{-3, 0, 0}, {1, 0}}, Case{{0, 0.5f, -0.2f}, {0, 1}},
                   Case{{2, 0, 2}, {-h, -h}}, Case{{0, 0, 0}, {0, 0}}}) {
        Vec2 s = screenDirection(*camera, c.moved);
        EXPECT_NEAR(s.x, c.screen.x, 1e-5f) << c.moved.x << " " << c.moved.z;
        EXPECT_NEAR(s.y, c.screen.y, 1e-5f) << c.moved.x << " " << c.moved.z;
    }
}

TEST_F(ScreenDirection, TheStickMapsOntoTheGroundItShowsAs) {
    EXPECT_LT(glm::distance(groundDirection(*camera, {1, 0}), Vec3(-1, 0, 0)), 1e-5f);
    EXPECT_LT(glm::distance(groundDirection(*camera, {0, 1}), Vec3(0, 0, -1)), 1e-5f);
    EXPECT_EQ(groundDirection(*camera, {0, 0}), Vec3(0));
    for (Vec2 stick : {Vec2(0.3f, -0.8f), Vec2(-1, 1), Vec2(0.05f, 0)}) {
        Vec2 back = screenDirection(*camera, groundDirection(*camera, stick));
        EXPECT_LT(glm::distance(back, glm::normalize(stick)), 1e-5f) << stick.x << " " << stick.y;
    }
}

} // namespace
} // namespace bk
