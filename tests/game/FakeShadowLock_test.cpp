/*
 * Moves a target about and checks that the locked shadow takes its x and z plus an offset, while y
 * stays at the offset's own height.
 */
#include "game/FakeShadowLock.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

namespace bk {
namespace {

TEST(FakeShadowLock, FollowsTheTargetAcrossTheFloorAtItsOwnHeight) {
    Engine e;
    SceneObject& target = e.createObject("Fighter");
    SceneObject& shadow = e.createObject("Shadow");
    shadow.addComponent<FakeShadowLock>().lock(&target.transform(), {0.5f, 0.02f, -0.25f});
    for (Vec3 at : {Vec3(0, 1, 0), Vec3(3, 4.5f, -2), Vec3(-1, -6, 7)}) {
        target.transform().setPosition(at);
        // The shadow follows during a frame, so one runs before its position is read.
        e.frame(0.02);
        Vec3 p = shadow.transform().position();
        EXPECT_FLOAT_EQ(p.x, at.x + 0.5f);
        EXPECT_FLOAT_EQ(p.y, 0.02f); // a jump or a fall leaves it on the floor
        EXPECT_FLOAT_EQ(p.z, at.z - 0.25f);
    }
    shadow.getComponent<FakeShadowLock>()->DestoryThis();
    // The object is gone once the next frame has run.
    e.frame(0.02);
    EXPECT_EQ(e.find("Shadow"), nullptr);
}

} // namespace
} // namespace bk
