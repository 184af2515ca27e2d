/*
 * Plays a scale pulse through whole engine frames and checks its peak, its return to rest and that
 * an unknown state is refused.
 */
#include "platform/scene/Animator.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"

namespace bk {
namespace {

TEST(Animator, APulseGrowsThenReturnsToRestOnRealTime) {
    Engine e;
    SceneObject& o = e.createObject("Coins");
    Animator& a = o.addComponent<Animator>();
    a.addState("Scored", Animator::scalePulse(1.5f, 0.5f));
    EXPECT_FALSE(a.Play("Nope"));
    e.time.timeScale = 0; // paused game time does not stop it
    ASSERT_TRUE(a.Play("Scored"));
    float peak = 0;
    // 40 frames make 0.8 s, past the pulse's 0.5 s. The peak is sampled once a frame and may miss
    // the exact top.
    for (int i = 0; i < 40; ++i) {
        e.frame(0.02);
        peak = std::max(peak, o.transform().localScale().x);
    }
    EXPECT_NEAR(peak, 1.5f, 0.05f);
    EXPECT_FALSE(a.playing());
    EXPECT_NEAR(o.transform().localScale().x, 1.0f, 1e-5);
}

} // namespace
} // namespace bk
