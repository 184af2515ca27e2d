/*
 * Tests how the follow camera places itself from the fighters' positions. The fixture adds a
 * tagged camera and a second fighter to the standard one and runs one step. After that the tests
 * call the camera's fixed step by hand, so no physics moves the fighters between setting a
 * position and reading the camera.
 */
#include <gtest/gtest.h>

#include "fighter/body/BK_Camera.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

class FollowCamera : public FighterFixture {
protected:
    FollowCamera() {
        SceneObject& c = engine.createObject("Main Camera");
        c.tag = "MainCamera";
        c.transform().setPosition({0, 3, 9});
        cam = &c.addComponent<Camera>();
        other = &spawnFighter({0, 0, 0});
        steps(1);
    }
    BK_Camera& follow() { return *deps->playerCamera; }
    BK_Dependencies& opponent() { return *other->getComponent<BK_Dependencies>(); }
    // Puts a fighter's container at world x (the camera reads the container).
    void containerX(BK_Dependencies& d, float x) {
        Transform& t = d.player->playerContainer->transform();
        // Height and depth are kept, so that only the distance along x changes.
        t.setPosition({x, t.position().y, t.position().z});
    }
    Camera* cam = nullptr;
    SceneObject* other = nullptr;
};

TEST_F(FollowCamera, PullsBackWithTheDistanceAlongXClampedToEight) {
    follow().SetCameraNow(opponent());
    struct Case {
        float px, ex, pulledBack;
    };
    // Fighters 12 apart pull it back 8 beyond its stand-off; at the same x the
    // last value stays.
    const float standOff = follow().camZAxisModifier;
    // The cases depend on their order: -1 and 2 are 3 apart, 6 and -6 are 12 apart and clamp to 8,
    // and the third case expects 8 only because the second left it there.
    for (Case c : {Case{-1, 2, 3}, Case{6, -6, 8}, Case{0, 0, 8}, Case{0.5f, 0, 0.5f}}) {
        containerX(*deps, c.px);
        containerX(opponent(), c.ex);
        follow().onFixedStep();
        EXPECT_NEAR(cam->transform().position().z, c.pulledBack + standOff, 1e-4)
            << c.px << " " << c.ex;
    }
}

TEST_F(FollowCamera, PinnedAxesAndNoOpponent) {
    BK_Camera& f = follow();
    f.followY = false;
    f.followZ = false;
    // SetCameraNow has not been called here, so the camera has to work without an opponent. The
    // repeated steps give x time to ease in.
    for (int i = 0; i < 10; ++i) f.onFixedStep();
    EXPECT_NEAR(cam->transform().position().y, 3, 1e-5); // its start height
    EXPECT_NEAR(cam->transform().position().z, 0, 1e-5); // camZAxisPos, 0 at start
    // x eases toward the follow point plus the start offset (0 here).
    EXPECT_NEAR(cam->transform().position().x, f.followPoint->position().x, 0.05);
}

TEST_F(FollowCamera, OrbitModeEasesBehindTheFollowPointAndLooksAtIt) {
    BK_Camera& f = follow();
    f.cameraRotation = true;
    f.offset = 10;
    // Sixty steps are enough for the easing to come within 0.01 of its goal.
    for (int i = 0; i < 60; ++i) f.onFixedStep();
    Vec3 target = f.followPoint->position() + Vec3(0, 0, 10);
    EXPECT_LT(glm::length(cam->transform().position() - target), 0.01f);
    Vec3 look = glm::normalize(f.followPoint->position() - cam->transform().position());
    EXPECT_LT(angleBetween(cam->transform().forward(), look), 0.1f);
}

TEST_F(FollowCamera, ADeadFighterFreezesTheCamera) {
    Vec3 before = cam->transform().position();
    state().isAlive = false;
    for (int i = 0; i < 5; ++i) follow().onFixedStep();
    // Exact equality holds because a frozen camera must not ease even slightly.
    EXPECT_EQ(cam->transform().position(), before);
}

} // namespace
} // namespace bk::test
