// Ray and sphere casts and shape overlaps: what they find, through masks and
// trigger switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "support/PhysicsFixture.h"

namespace bk::test {
namespace {

// Casts and overlaps are tried on one small stack along the y axis: the ground's top at 0, a crate
// on the Objects layer from 1.5 to 2.5, and a trigger zone from 3.5 to 4.5. From above, the object
// a cast reports therefore tells which of them the layer mask and the trigger setting let through.
// The crate is kinematic, so the heights the distances are worked out from hold even when a test
// steps. The cast tests do not step at all: a query has to see objects as they were just made or
// changed.
class Queries : public PhysicsFixture {
protected:
    Queries() {
        crate = &makeBox("Crate", Vec3(0, 2, 0), Vec3(1), 1);
        crate->layer = kObjectsLayer;
        crate->getComponent<RigidBody>()->setKinematic(true);
        zone = &makeWall("Zone", Vec3(0, 4, 0), Vec3(1));
        zone->getComponent<BoxCollider>()->isTrigger = true;
    }
    SceneObject* crate;
    SceneObject* zone;
    const Vec3 down{0, -1, 0};
};

TEST_F(Queries, RayReportsPointNormalDistanceAndWhatItHit) {
    RaycastHit hit;
    ASSERT_TRUE(world.raycast(Vec3(0, 10, 0), down, hit, 100, engine.layers.mask("Objects")));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.collider.get(), crate->getComponent<BoxCollider>());
    EXPECT_EQ(hit.body.get(), crate->getComponent<RigidBody>());
    EXPECT_EQ(hit.object.get(), crate);

    // This column is still over the crate, whose sides are at 0.5, so it is the Ground mask that
    // lets the ray reach y 0. The hit record is used again: the body it held from the crate has to
    // be replaced by null, as the ground has none.
    ASSERT_TRUE(world.raycast(Vec3(0.3f, 10, 0.2f), down, hit, 100, engine.layers.mask("Ground")));
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_EQ(hit.object.get(), ground);
    EXPECT_EQ(hit.body, nullptr);
}

// One row of the mask table. The global switch is set on the world before the casts and decides
// only where triggers is UseGlobal.
struct MaskCase {
    const char* name;
    std::uint32_t mask;
    QueryTriggers triggers;
    bool globalHitsTriggers;
    const char* expected; // first object hit from above, or "" for none
};

class CastMasks : public Queries, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(CastMasks, RayAndSphereSeeTheSameFirstHit) {
    const MaskCase c = GetParam();
    world.queriesHitTriggers = c.globalHitsTriggers;
    RaycastHit hit;
    bool ray = world.raycast(Vec3(0, 10, 0), down, hit, 100, c.mask, c.triggers);
    // After a miss hit.object is not read: the name falls back to an empty string, which the
    // NothingInMask row expects.
    EXPECT_EQ(ray ? hit.object->name : std::string(), c.expected);
    // The sphere falls down the middle of boxes reaching 0.5 m to each side, so its 0.2 m radius
    // cannot make it meet something the ray misses.
    bool sphere = world.sphereCast(Vec3(0, 10, 0), 0.2f, down, hit, 100, c.mask, c.triggers);
    EXPECT_EQ(sphere ? hit.object->name : std::string(), c.expected);
}

// The two Forced rows set the world's switch against the argument, to show that the argument wins:
// Ignore with the switch on passes the zone and finds the crate, Collide with it off stops at the
// zone. The row names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CastMasks,
    ::testing::Values(
        MaskCase{"AllHitsTrigger", ~0u, QueryTriggers::UseGlobal, true, "Zone"},
        MaskCase{"GlobalSwitchOff", ~0u, QueryTriggers::UseGlobal, false, "Crate"},
        MaskCase{"ForcedIgnore", ~0u, QueryTriggers::Ignore, true, "Crate"},
        MaskCase{"ForcedCollide", ~0u, QueryTriggers::Collide, false, "Zone"},
        MaskCase{"GroundOnly", 1u << kGroundLayer, QueryTriggers::UseGlobal, true, "Ground"},
        MaskCase{"NothingInMask", 1u << kBrawlkinLayer, QueryTriggers::UseGlobal, true, ""},
        MaskCase{"DefaultMaskSkipsIgnoreRaycast", PhysicsWorld::kDefaultRaycastLayers,
                 QueryTriggers::Ignore, true, "Crate"}),
    [](const ::testing::TestParamInfo<MaskCase>& i) { return std::string(i.param.name); });

TEST_F(Queries, IgnoreRaycastLayerIsSkippedByDefault) {
    // The layer changes after the crate was built, and the mask must go by the new one. With the
    // zone ignored as a trigger, the ground is then the first thing left.
    crate->layer = 2;
    RaycastHit hit;
    ASSERT_TRUE(world.raycast(Vec3(0, 10, 0), down, hit, 100, PhysicsWorld::kDefaultRaycastLayers,
                              QueryTriggers::Ignore));
    EXPECT_EQ(hit.object.get(), ground);
}

TEST_F(Queries, SphereCastDistanceIsHowFarTheCentreTravels) {
    RaycastHit hit;
    ASSERT_TRUE(
        world.sphereCast(Vec3(0, 10, 0), 0.5f, down, hit, 100, engine.layers.mask("Objects")));
    // The centre stops one radius above the crate's top: 10 - 2.5 - 0.5 = 7. The point is still
    // the contact on the face, at 2.5.
    EXPECT_NEAR(hit.distance, 7.0f, 0.01f);
    EXPECT_NEAR(hit.point.y, 2.5f, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1, 0.01f);
    // It grazes the crate's edge where a ray would miss it.
    EXPECT_FALSE(world.raycast(Vec3(0.6f, 10, 0), down, 100, engine.layers.mask("Objects")));
    // At x 0.6 the path runs 0.1 m outside the crate's side, a gap the 0.2 m radius covers.
    EXPECT_TRUE(
        world.sphereCast(Vec3(0.6f, 10, 0), 0.2f, down, hit, 100, engine.layers.mask("Objects")));
}

TEST_F(Queries, CastsStartingInsideAColliderDoNotSeeIt) {
    RaycastHit hit;
    // Both casts start at the crate's centre with every layer in the mask, so only the start
    // inside it keeps the crate from being reported.
    ASSERT_TRUE(world.raycast(Vec3(0, 2, 0), down, hit, 100, ~0u, QueryTriggers::Ignore));
    EXPECT_EQ(hit.object.get(), ground);
    ASSERT_TRUE(world.sphereCast(Vec3(0, 2, 0), 0.2f, down, hit, 100, ~0u, QueryTriggers::Ignore));
    EXPECT_EQ(hit.object.get(), ground);
}

TEST_F(Queries, MaxDistanceAndDegenerateCasts) {
    // The crate's top is 7.5 m below the start, so these two lengths lie 0.1 m to either side of
    // it.
    EXPECT_FALSE(world.raycast(Vec3(0, 10, 0), down, 7.4f, engine.layers.mask("Objects")));
    EXPECT_TRUE(world.raycast(Vec3(0, 10, 0), down, 7.6f, engine.layers.mask("Objects")));
    // A cast without direction or without length has to come back as a miss.
    EXPECT_FALSE(world.raycast(Vec3(0, 10, 0), Vec3(0), 100));
    EXPECT_FALSE(world.raycast(Vec3(0, 10, 0), down, 0));
}

TEST_F(Queries, EachChildColliderAnswersForItsOwnLayer) {
    SceneObject& weapon = engine.createObject("Weapon");
    weapon.transform().setPosition(Vec3(5, 2, 0));
    weapon.layer = kObjectsLayer;
    SceneObject& handle = weapon.createChild("Handle");
    handle.layer = kObjectsLayer;
    handle.transform().setLocalPosition(Vec3(0, 0, -0.5f));
    handle.addComponent<BoxCollider>().size = Vec3(0.2f);
    SceneObject& blade = weapon.createChild("Blade");
    blade.layer = kBrawlkinLayer;
    blade.transform().setLocalPosition(Vec3(0, 0, 0.5f));
    blade.addComponent<BoxCollider>().size = Vec3(0.2f);
    // The body sits on the parent and the colliders on its children: a hit names the child as its
    // object and the parent's body as its body.
    weapon.addComponent<RigidBody>().setKinematic(true);
    RaycastHit hit;
    // Along the weapon from behind: the handle comes first, unless masked out.
    ASSERT_TRUE(world.raycast(Vec3(5, 2, -5), kForward, hit, 100, engine.layers.mask("Objects")));
    EXPECT_EQ(hit.object.get(), &handle);
    EXPECT_EQ(hit.body.get(), weapon.getComponent<RigidBody>());
    ASSERT_TRUE(world.raycast(Vec3(5, 2, -5), kForward, hit, 100, engine.layers.mask("Brawlkin")));
    EXPECT_EQ(hit.object.get(), &blade);
    // The blade's near face is at z 0.5 - 0.1 = 0.4, which is 5.4 m from -5. The ray has passed
    // through the masked handle to get there.
    EXPECT_NEAR(hit.distance, 5.4f, 1e-3f);
}

// A blade switched off, tried where it lies: inside the crate it overlaps the
// crate (and, with triggers asked for, the zone it also reaches into), never
// its own body's handle; moved clear, it overlaps nothing. The crate sits
// inside its own shapes: a cast from there would not see it.
TEST_F(Queries, AShapeSwitchedOffOverlapsWhatItWouldTouchButItsOwnBody) {
    SceneObject& weapon = engine.createObject("Weapon");
    weapon.transform().setPosition(Vec3(0, 2.9f, 0));
    SceneObject& handle = weapon.createChild("Handle");
    // The handle fills y 3.3 to 3.5, so the blade runs into it at both heights tried below, and it
    // moves along with the weapon. Even the last, empty result depends on the body's own shapes
    // being left out.
    handle.transform().setLocalPosition(Vec3(0, 0.5f, 0));
    handle.addComponent<BoxCollider>().size = Vec3(0.2f);
    SceneObject& blade = weapon.createChild("Blade");
    blade.transform().setLocalPosition(Vec3(0, -0.1f, 0));
    auto& edge = blade.addComponent<BoxCollider>();
    edge.size = Vec3(0.05f, 1.2f, 0.05f);
    edge.setEnabled(false);
    weapon.addComponent<RigidBody>().setKinematic(true);
    // No step follows the moves below, so each overlap must place the shape by its transform at
    // the time of the call.
    steps(1);
    auto names = [&](QueryTriggers triggers, std::uint32_t mask = ~0u) {
        std::vector<std::string> out;
        for (const Handle<Collider>& c : world.overlaps(edge, mask, triggers))
            out.push_back(c->object().name);
        // Sorted, so that the checks do not depend on the order in which the overlaps come back.
        std::sort(out.begin(), out.end());
        return out;
    };
    // From y 2.2 to 3.4: into the crate's top (to 2.5), short of the zone (from 3.5).
    EXPECT_EQ(names(QueryTriggers::Collide), std::vector<std::string>{"Crate"});
    EXPECT_TRUE(names(QueryTriggers::Collide, engine.layers.mask("Default")).empty());
    // From 2.4 to 3.6: into both.
    blade.transform().setLocalPosition(Vec3(0, 0.1f, 0));
    EXPECT_EQ(names(QueryTriggers::Ignore), std::vector<std::string>{"Crate"});
    EXPECT_EQ(names(QueryTriggers::Collide), (std::vector<std::string>{"Crate", "Zone"}));
    weapon.transform().setPosition(Vec3(3, 2.9f, 0));
    EXPECT_TRUE(names(QueryTriggers::Collide).empty());
    // Trying the shape must not leave it switched on.
    EXPECT_FALSE(edge.enabled());
}

} // namespace
} // namespace bk::test
