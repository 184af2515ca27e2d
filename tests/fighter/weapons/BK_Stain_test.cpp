/*
 * Follows a stain through its life: on its first frame it takes a random size and a light or dark
 * look and moves under the scene's stain container, then it waits about six seconds, shrinks and
 * is removed. The tests advance the engine in 0.02 s frames and hold stains by handle, since a
 * finished one no longer exists.
 */
#include <gtest/gtest.h>

#include "fighter/weapons/BK_Stain.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk::test {
namespace {

class Stains : public ::testing::Test {
protected:
    // Where the match keeps it: under the container holder.
    Stains()
        : container(engine.createObject("Stain_Container",
                                        &engine.createObject("CointainerManager").transform())) {}

    BK_Stain& make() {
        SceneObject& o = engine.createObject("Stain");
        o.addComponent<MeshRenderer>();
        auto& s = o.addComponent<BK_Stain>();
        // The two variants differ in red, 1 against 0.3, which lets a test tell from the
        // renderer's material which one was chosen.
        s.lightVariant.color = {1, 0, 0, 1};
        s.darkVariant.color = {0.3f, 0, 0, 1};
        return s;
    }
    void frames(double seconds) { engine.run(seconds, 0.02); }

    Engine engine;
    SceneObject& container;
};

TEST_F(Stains, GrowToARandomSizeAndAreLightInAboutOneCaseInThree) {
    std::vector<Handle<BK_Stain>> all;
    for (int i = 0; i < 600; ++i) all.emplace_back(&make());
    frames(0.02);
    int light = 0;
    for (auto& h : all) {
        BK_Stain& s = *h;
        EXPECT_EQ(s.transform().parent(), &container.transform());
        const Vec3 k = s.transform().localScale();
        // (0.1 + r, 0.1, 0.1 + r), r from 0.01 to 0.12.
        EXPECT_FLOAT_EQ(k.y, 0.1f);
        EXPECT_FLOAT_EQ(k.x, k.z);
        // The limits are 0.1 + 0.01 and 0.1 + 0.12, widened by a millionth for float rounding.
        EXPECT_GE(k.x, 0.11f - 1e-6f);
        EXPECT_LE(k.x, 0.22f + 1e-6f);
        light += s.object().getComponent<MeshRenderer>()->material.color.r == 1;
    }
    // With 600 stains, 200 light ones are expected and 141 to 259 pass, a margin wide enough for
    // random variation.
    EXPECT_GT(light, 600 / 3 - 60);
    EXPECT_LT(light, 600 / 3 + 60);
}

TEST_F(Stains, WaitTheirTimeThenShrinkIntoTheFloorAndAreRemoved) {
    Handle<BK_Stain> s(&make());
    frames(5.9);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isFading());
    EXPECT_FLOAT_EQ(s->transform().localScale().y, 0.1f);
    // Brings the total to 6.06 s, just past the wait, so the fade has begun but the stain is still
    // there.
    frames(0.16);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isFading());
    EXPECT_LT(s->transform().localScale().y, 0.1f);
    // y shrinks at half the rate, 0.5 per second: gone 0.2 s into the fade.
    frames(0.2);
    EXPECT_FALSE(s);
}

TEST_F(Stains, WithNoContainerInTheSceneAStainStaysWhereItWasMade) {
    engine.destroy(container);
    frames(0.02);
    BK_Stain& s = make();
    EXPECT_EQ(s.transform().parent(), nullptr);
}

} // namespace
} // namespace bk::test
