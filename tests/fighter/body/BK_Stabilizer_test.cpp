#include "fighter/body/BK_Stabilizer.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

TEST(BK_Stabilizer, AlphaAndTheFirstSteps) {
    EXPECT_FLOAT_EQ(BK_Stabilizer::Alpha(0.02f, 1),
                    (6.2831855f * 0.02f) / (6.2831855f * 0.02f + 1));
    EXPECT_EQ(BK_Stabilizer::Alpha(0, 1), 0.0f);

    BK_Stabilizer s;
    // Asked at time 0 (the fresh filter's own time): nothing stored, the origin answered.
    EXPECT_EQ(s.Step(0.0f, {5, 0, 0}), Vec3(0));
    Vec3 first = s.Step(0.02f, {5, 0, 0});
    EXPECT_GT(first.x, 0);
    EXPECT_LT(first.x, 5); // pulled from the origin toward the input
    // The same time again gives the same value and changes nothing.
    EXPECT_EQ(s.Step(0.02f, {100, 100, 100}), first);
    EXPECT_EQ(s.Step(0.02f + 5e-6f, {100, 100, 100}), first);
    // A still input is approached without overshoot; with no minimum cutoff
    // the filter comes to rest once the input stops moving.
    Vec3 v = first;
    for (int i = 2; i < 2000; ++i) {
        Vec3 next = s.Step(0.02f * i, {5, 0, 0});
        EXPECT_GE(next.x, v.x - 1e-6f);
        EXPECT_LE(next.x, 5.0f);
        v = next;
    }
}

TEST(BK_Stabilizer, FollowsFastMovesFasterThanSlowOnes) {
    // The speed coefficient opens the filter when the input moves quickly.
    auto lagAfter = [](float speed) {
        BK_Stabilizer s;
        s.frequency = 0.5f;
        Vec3 out{0};
        for (int i = 1; i <= 100; ++i) out = s.Step(0.02f * i, {speed * 0.02f * i, 0, 0});
        return speed * 2.0f - out.x;
    };
    EXPECT_LT(lagAfter(20) / 20, lagAfter(1) / 1);
}

} // namespace
} // namespace bk
