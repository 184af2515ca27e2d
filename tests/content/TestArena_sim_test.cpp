#include <gtest/gtest.h>

#include "content/TestArena.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"

namespace bk {
namespace {

// What a player sees in the arena after a few seconds: the props have fallen
// and lie still on the floor or on each other, the crates stand as a tower.
TEST(TestArena, PropsFallSettleAndStack) {
    Engine engine(1);
    PhysicsWorld::of(engine);
    TestArena::registerScene(engine);
    ASSERT_TRUE(engine.loadScene(TestArena::kBuildIndex));
    auto props = engine.findAllWithTag(TestArena::kPropTag);
    ASSERT_GE(props.size(), 8u);
    engine.run(8.0);

    for (SceneObject* p : props) {
        SCOPED_TRACE(p->name);
        RigidBody* body = p->getComponent<RigidBody>();
        ASSERT_NE(body, nullptr);
        Vec3 pos = p->transform().position();
        EXPECT_GT(pos.y, 0.1f) << "sank into the floor";
        EXPECT_LT(pos.y, 4.0f) << "still in the air";
        EXPECT_LT(std::abs(pos.x), TestArena::kFloorHalfSize);
        EXPECT_LT(std::abs(pos.z), TestArena::kFloorHalfSize);
        EXPECT_LT(glm::length(body->velocity()), 0.05f) << "still moving";
    }
    Vec3 bottom = engine.find("Crate 1")->transform().position();
    Vec3 top = engine.find("Crate 4")->transform().position();
    EXPECT_NEAR(bottom.y, 0.5f, 0.03f);
    EXPECT_NEAR(top.y, 3.35f, 0.06f) << "the tower holds three crates and a small one";
    EXPECT_LT(glm::length(Vec2(top.x - bottom.x, top.z - bottom.z)), 0.3f);
}

} // namespace
} // namespace bk
