/*
 * Checks the rotation helpers, the random generator and the frame clock by the values they return.
 * Each test builds its own objects from fixed inputs or seeds, so they can run in any order.
 * Within the clock test the order of calls matters, because time and owed fixed steps add up from
 * frame to frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace bk {
namespace {

TEST(Math, EulerTurnsZThenXThenYInTheGamesConventions) {
    // A positive turn about y swings forward toward right; about x tips forward down.
    Vec3 f = euler(0, 90, 0) * kForward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    Vec3 d = euler(90, 0, 0) * kForward;
    EXPECT_NEAR(d.y, -1, 1e-5);
    // Order: z first, then x, then y.
    Quat q = euler(30, 40, 50);
    Quat manual = angleAxis(40, kUp) * angleAxis(30, kRight) * angleAxis(50, kForward);
    // A quaternion and its negative are the same turn, so the sign of the dot product is dropped.
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1, 1e-6);
    // And back.
    struct Case {
        Vec3 e;
    };
    for (Case c : {Case{{10, 20, 30}}, Case{{350, 5, 0}}, Case{{45, 270, 180}}, Case{{0, 0, 0}}}) {
        // The angles may come back written differently, such as -10 for 350, so the turns are
        // compared.
        Vec3 back = eulerAngles(euler(c.e));
        EXPECT_LT(angleBetween(euler(back), euler(c.e)), 1e-2f)
            << c.e.x << "," << c.e.y << "," << c.e.z;
    }
}

TEST(Math, ZeroTestsAndSlerps) {
    EXPECT_TRUE(isZero(Vec3(1e-6f, 0, 0)));
    EXPECT_FALSE(isZero(Vec3(1e-4f, 0, 0)));
    EXPECT_EQ(normalizedOrZero(Vec3(1e-5f, 0, 0)), Vec3(0));
    EXPECT_NEAR(glm::length(normalizedOrZero(Vec3(2e-5f, 0, 0))), 1, 1e-5);
    // Shortest arc even when the second quaternion has the other sign.
    Quat a = euler(0, 10, 0), b = -euler(0, 30, 0);
    EXPECT_NEAR(angleBetween(slerp(a, b, 0.5f), euler(0, 20, 0)), 0, 1e-2);
    EXPECT_NEAR(angleBetween(slerp(a, b, 7.0f), euler(0, 30, 0)), 0, 1e-2); // clamped
    // Length and direction are blended apart: halfway from 1 to 2 is 1.5, at 45 degrees between
    // the axes.
    Vec3 v = slerp(Vec3(1, 0, 0), Vec3(0, 0, 2), 0.5f);
    EXPECT_NEAR(glm::length(v), 1.5f, 1e-5);
    EXPECT_NEAR(angleBetween(v, Vec3(1, 0, 1)), 0, 1e-2);
    EXPECT_NEAR(angleBetween(lookRotation({1, 0, 0}) * kForward, Vec3(1, 0, 0)), 0, 1e-3);
}

TEST(Random, BothBoundsComeOutAndSeedsRepeat) {
    Random r(42);
    bool lo = false, hi = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(3, 5);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 5);
        lo |= v == 3;
        hi |= v == 5;
    }
    EXPECT_TRUE(lo && hi);
    EXPECT_EQ(r.range(7, 7), 7);
    for (int i = 0; i < 2000; ++i) {
        float f = r.range(0.3f, 0.8f);
        ASSERT_GE(f, 0.3f);
        ASSERT_LE(f, 0.8f);
    }
    Random a(9), b(9);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.nextU32(), b.nextU32());
}

TEST(Time, ScaledCappedAndSmoothed) {
    Time t;
    t.beginFrame(1.0);
    EXPECT_FLOAT_EQ(t.deltaTime(), 1.0f / 3.0f);
    t.timeScale = 0.5f;
    t.beginFrame(0.1);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.05f);
    EXPECT_NEAR(t.time(), 1.0 / 3.0 + 0.05, 1e-6);
    EXPECT_GT(t.smoothDeltaTime(), 0.05f);
    int steps = 0;
    // Neither frame above took its fixed steps, so both are still owed: 0.3833 / 0.02 gives 19
    // whole steps with about 0.003 s left over.
    while (t.nextFixedStep()) {
        ++steps;
        EXPECT_FLOAT_EQ(t.deltaTime(), 0.02f);
    }
    EXPECT_EQ(steps, 19); // 0.3833 s of game time
}

} // namespace
} // namespace bk
