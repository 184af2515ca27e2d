/*
 * Turns a node with tweens and reads its angle back after stepping the engine in frames of 0.02
 * seconds. The tests cover the path taken as well as the end pose, the moment the completion
 * callback runs, and the link to game time. Run lengths go a little past a tween's duration, so
 * that rounding in the frame count cannot leave it unfinished.
 */
#include "platform/services/Tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Engine.h"

namespace bk {
namespace {

constexpr float kFrame = 0.02f;

// The node's turn about z in degrees, -180 to 180.
float turnOf(const SceneObject& o) {
    // Follows where the local x axis ends up, which gives the turn directly as long as the node
    // turns about z alone.
    Vec3 x = o.transform().localRotation() * kRight;
    return std::atan2(x.y, x.x) * kRad2Deg;
}

TEST(Tween, AWholeTurnByIsSeenGoingRoundAndEndsWhereItBegan) {
    Engine e;
    SceneObject& o = e.createObject("Wheel");
    bool done = false;
    // Start and end orientation are the same here, so blending between the two would show no
    // motion: the angle itself has to be run through.
    Tween::rotateBy(o, {0, 0, -360}, 1.0f, Ease::Linear).onComplete([&] { done = true; });
    e.run(0.5, kFrame);
    EXPECT_NEAR(std::abs(turnOf(o)), 180.0f, 4.0f) << "half way round at half time";
    EXPECT_FALSE(done);
    e.run(0.25, kFrame);
    EXPECT_NEAR(turnOf(o), 90.0f, 4.0f) << "-270 degrees reads as +90";
    e.run(0.3, kFrame);
    EXPECT_TRUE(done);
    EXPECT_NEAR(turnOf(o), 0.0f, 0.01f);
    EXPECT_EQ(o.getComponent<Tween>(), nullptr) << "a finished tween removes itself";
}

TEST(Tween, ATurnToTakesTheShortWayAndItsEaseSettlesAtTheEnd) {
    Engine e;
    SceneObject& o = e.createObject("Wheel");
    o.transform().setLocalRotation(euler(0, 0, 170));
    Tween::rotateTo(o, {0, 0, -170}, 1.0f); // 20 degrees on through 180
    std::vector<float> seen;
    // 52 frames make 1.04 seconds, just past the end. Index 24 is the 25th frame, at 0.5 seconds.
    for (int i = 0; i < 52; ++i) {
        e.frame(kFrame);
        float t = turnOf(o);
        // Moves negative angles up by 360, so -170 reads as 190 and the path through 180 has no
        // jump.
        seen.push_back(t < 0 ? t + 360 : t);
    }
    for (float a : seen) EXPECT_TRUE(a >= 169.9f && a <= 190.1f) << a;
    EXPECT_NEAR(seen.back(), 190.0f, 0.01f);
    // Out-quad: three quarters of the way at half time, where a linear one is at half.
    EXPECT_NEAR(seen[24] - 170.0f, 20.0f * 0.75f, 0.5f);
}

TEST(Tween, ChainedTweensStartEachFromWhereTheLastLeftOff) {
    Engine e;
    SceneObject& o = e.createObject("Wheel");
    std::vector<int> order;
    Handle<SceneObject> node(&o);
    Tween::rotateBy(o, {0, 0, 90}, 0.2f, Ease::Linear).onComplete([&, node] {
        order.push_back(1);
        Tween::rotateBy(*node, {0, 0, 45}, 0.2f, Ease::Linear).onComplete([&] {
            order.push_back(2);
        });
    });
    // Two tweens of 0.2 seconds fit into this, and 90 + 45 gives 135.
    e.run(0.5, kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NEAR(turnOf(o), 135.0f, 0.01f);
}

TEST(Tween, RunsInGameTimeSoAPausedGameHoldsIt) {
    Engine e;
    SceneObject& o = e.createObject("Wheel");
    Tween::rotateBy(o, {0, 0, 90}, 0.5f, Ease::Linear);
    e.time.timeScale = 0;
    // Twice the tween's duration passes here, and none of it counts.
    e.run(1.0, kFrame);
    EXPECT_NEAR(turnOf(o), 0.0f, 0.01f);
    e.time.timeScale = 1;
    e.run(0.6, kFrame);
    EXPECT_NEAR(turnOf(o), 90.0f, 0.01f);
}

} // namespace
} // namespace bk
