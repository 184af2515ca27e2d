/*
 * Checks that a node's world pose comes from its parent's pose applied to its local one, and that
 * a change of parent can keep either of the two. It also looks nodes up by slash-separated paths
 * and sends points through a transform and back. Each test builds its own Engine, so no nodes
 * carry over.
 */
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

namespace bk {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseComposesAndReparentingKeepsIt) {
    Engine e;
    SceneObject& a = e.createObject("A");
    a.transform().setPosition({1, 2, 3});
    a.transform().setRotation(euler(0, 90, 0));
    SceneObject& b = a.createChild("B");
    // The child sits one unit ahead of a parent at (1, 2, 3), so its world position is (2, 2, 3).
    b.transform().setLocalPosition({0, 0, 1}); // a's forward is +x after the turn
    expectNear(b.transform().position(), {2, 2, 3});
    expectNear(b.transform().forward(), {1, 0, 0});

    SceneObject& c = e.createObject("C");
    c.transform().setPosition({-5, 0, 0});
    b.transform().setParent(&c.transform()); // keeps the world pose
    expectNear(b.transform().position(), {2, 2, 3});
    expectNear(b.transform().forward(), {1, 0, 0});
    // The new parent is unturned at x = -5, so the local x is 2 - (-5) = 7.
    expectNear(b.transform().localPosition(), {7, 2, 3});

    b.transform().setParent(&a.transform(), false); // keeps the local pose
    expectNear(b.transform().localPosition(), {7, 2, 3});
    EXPECT_EQ(a.transform().childCount(), 1u);
    EXPECT_EQ(c.transform().childCount(), 0u);

    // A parent cannot become its own descendant's child.
    a.transform().setParent(&b.transform());
    // The refused call leaves the old parent in place, here none, and does not throw.
    EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(Transform, FindByPath) {
    Engine e;
    SceneObject& f = e.createObject("Fighter");
    SceneObject& pc = f.createChild("Player_Container");
    SceneObject& root = pc.createChild("Root");
    pc.createChild("Head");
    EXPECT_EQ(f.transform().find("Player_Container/Root"), &root.transform());
    EXPECT_EQ(f.transform().find("Player_Container/Nope"), nullptr);
    // An empty path names the starting node itself, while an unknown step gives null.
    EXPECT_EQ(f.transform().find(""), &f.transform());
    EXPECT_EQ(e.activeScene().find("Fighter/Player_Container/Root"), &root);
    EXPECT_EQ(e.find("Fighter/Player_Container/Head")->name, "Head");
}

TEST(Transform, PointsAndDirectionsRoundTrip) {
    Engine e;
    SceneObject& a = e.createObject("A");
    a.transform().setPositionAndRotation({3, -1, 2}, euler(30, 45, 10));
    a.transform().setLocalScale({2, 2, 2});
    Vec3 p{0.3f, -0.7f, 1.1f};
    expectNear(a.transform().inverseTransformPoint(a.transform().transformPoint(p)), p, 1e-4f);
    expectNear(a.transform().inverseTransformDirection(a.transform().transformDirection(p)), p,
               1e-5f);
}

} // namespace
} // namespace bk
