/*
 * Checks how a camera maps world points to the viewport and back to rays, and which camera counts
 * as the main one. Each test gets a fresh engine from the fixture and places its cameras through
 * one helper. Viewport x and y are 0.5 at the centre of the screen and reach 1 at the right and
 * top edges; z is the distance in front of the camera.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"

namespace bk {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Engine engine;
    // The position is set before aiming, since the direction to the target depends on where the
    // camera stands.
    Camera& make(const char* name, const Vec3& pos, const Vec3& target) {
        SceneObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        Camera& c = o.addComponent<Camera>();
        c.lookAt(target);
        return c;
    }
};

// The world is left-handed: a camera looking along +z must see +x on the
// right and +y at the top of the screen.
TEST_F(CameraTest, WorldRightAndUpLandOnTheScreensRightAndTop) {
    Camera& cam = make("Cam", {0, 0, -10}, {0, 0, 0});
    Vec3 centre = cam.worldToViewportPoint({0, 0, 0});
    Vec3 right = cam.worldToViewportPoint({1, 0, 0});
    Vec3 up = cam.worldToViewportPoint({0, 1, 0});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_GT(up.y, 0.5f);
    EXPECT_LT(cam.worldToViewportPoint({0, 0, -20}).z, 0) << "a point behind the camera";
}

TEST_F(CameraTest, TurnedCameraKeepsItsOwnRightOnTheRight) {
    // Looking along -x: the camera's right is world +z.
    Camera& cam = make("Cam", {10, 0, 0}, {0, 0, 0});
    EXPECT_GT(cam.worldToViewportPoint({0, 0, 1}).x, 0.5f);
    EXPECT_NEAR(glm::length(cam.transform().right() - Vec3(0, 0, 1)), 0, 1e-5f);
}

TEST_F(CameraTest, FieldOfViewSpansTheScreenHeight) {
    Camera& cam = make("Cam", {0, 0, 0}, {0, 0, 1});
    cam.fieldOfView = 90;
    // At 90 degrees the top edge is at 45 degrees up.
    EXPECT_NEAR(cam.worldToViewportPoint({0, 5, 5}).y, 1.0f, 1e-4f);
    cam.aspect = 2;
    // Aspect is width over height: at depth 5 the half height is 5, so the half width is 10 and x
    // = 10 lands on the right edge.
    EXPECT_NEAR(cam.worldToViewportPoint({10, 0, 5}).x, 1.0f, 1e-4f);
}

TEST_F(CameraTest, ViewportRayGoesBackThroughTheProjectedPoint) {
    Camera& cam = make("Cam", {2, 3, -6}, {0, 1, 0});
    Vec3 target{1.5f, 0.2f, 2.0f};
    Vec3 vp = cam.worldToViewportPoint(target);
    Ray ray = cam.viewportPointToRay(Vec2(vp));
    // Measured from the ray's own origin, so the check holds wherever along the line the ray
    // starts.
    Vec3 toTarget = glm::normalize(target - ray.origin);
    EXPECT_GT(glm::dot(ray.direction, toTarget), 0.99999f);
    Ray centre = cam.viewportPointToRay({0.5f, 0.5f});
    EXPECT_GT(glm::dot(centre.direction, cam.transform().forward()), 0.99999f);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheFirstActive) {
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera& a = make("A", {0, 0, 0}, {0, 0, 1});
    Camera& b = make("B", {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::main(engine), &a);
    b.object().tag = "MainCamera";
    EXPECT_EQ(Camera::main(engine), &b);
    // Being disabled outweighs the tag, so the choice falls back to the first camera.
    b.setEnabled(false);
    EXPECT_EQ(Camera::main(engine), &a);
    a.object().setActive(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
}

} // namespace
} // namespace bk
