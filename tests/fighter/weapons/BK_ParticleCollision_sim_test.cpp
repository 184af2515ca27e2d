/*
 * Drops particles onto the ground or a tilted slab and checks the stain that each landing leaves:
 * its place, its depth and its tilt. The stain callback renames and records each object that
 * BK_ParticleCollision makes, so the tests can read the transforms afterwards.
 */
#include <gtest/gtest.h>

#include "fighter/weapons/BK_ParticleCollision.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

// Drops falling from a point onto the fixture's ground, or onto a slope.
class Drops : public PhysicsFixture {
protected:
    ParticleEmitter& drops(const Vec3& at, int count) {
        SceneObject& o = engine.createObject("Drops");
        o.transform().setPosition(at);
        auto& e = o.addComponent<ParticleEmitter>();
        e.looping = false;
        // No steady emission and a single burst at time zero make the number of drops exactly
        // count.
        e.rateOverTime = 0;
        e.bursts = {{0, count}};
        e.speed = {0, 0};
        e.shape = ParticleEmitter::Shape::Point;
        e.gravityModifier = 1;
        e.lifetime = {5, 5};
        e.collide = true;
        // A drop loses its whole life at the first contact, so it cannot bounce and leave a second
        // stain.
        e.lifetimeLoss = 1;
        o.addComponent<BK_ParticleCollision>().stain = [this](SceneObject& s) {
            s.name = "Stain";
            stains.emplace_back(&s);
        };
        return e;
    }

    std::vector<Handle<SceneObject>> stains;
};

TEST_F(Drops, EachDropThatLandsLeavesAStainSunkInTheFloor) {
    drops({1, 1.5f, 2}, 5);
    steps(60);
    ASSERT_EQ(stains.size(), 5u);
    for (const auto& s : stains) {
        const Vec3 p = s->transform().position();
        EXPECT_NEAR(p.x, 1, 1e-3f);
        EXPECT_NEAR(p.z, 2, 1e-3f);
        // The ground's surface is at y = 0, so the stain's centre sits 5 cm below it.
        EXPECT_NEAR(p.y, -0.05f, 0.01f);
        EXPECT_LT(angleBetween(s->transform().up(), kUp), 0.5f);
        // Made with no parent.
        EXPECT_EQ(s->transform().parent(), nullptr);
    }
}

TEST_F(Drops, AStainLiesOnTheSurfaceTheDropHit) {
    const Quat tilt = euler(0, 0, 30);
    makeWall("Slope", {0, 1, 0}, {4, 0.2f, 4}).transform().setRotation(tilt);
    steps(1);
    drops({0, 3, 0}, 1);
    steps(60);
    ASSERT_GE(stains.size(), 1u);
    // The slope's normal leans 30 degrees from vertical, so a stain laid flat would miss the one
    // degree limit by far.
    EXPECT_LT(angleBetween(stains[0]->transform().up(), tilt * kUp), 1.0f);
}

} // namespace
} // namespace bk::test
