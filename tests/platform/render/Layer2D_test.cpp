/*
 * Checks the vertices and batches a 2D layer builds from rectangles, circles, images and text,
 * without drawing them. Shapes append triangles, and a batch is a run of vertices that can share
 * one texture and one clip, so the tests count batches to see where a run was split. Batches
 * follow the order of the calls: a texture or clip state that returns later starts a new batch
 * instead of joining its earlier one.
 */
#include <gtest/gtest.h>

#include "platform/render/Layer2D.h"

namespace bk {
namespace {

TEST(Layer2D, ShapesJoinTheBatchOfAnyTextureOnlyASecondTextureSplits) {
    Layer2D layer;
    layer.rect({10, 20, 30, 40}, {1, 0, 0, 1});
    layer.circle({50, 50}, 10, {0, 1, 0, 1}, 16);
    ASSERT_EQ(layer.batches().size(), 1u);
    // A rectangle is two triangles, 6 vertices; a circle of 16 segments is 16 triangles, 48
    // vertices: 54 in all.
    EXPECT_EQ(layer.batches()[0].count, 6u + 16u * 3u);
    EXPECT_EQ(layer.batches()[0].texture, nullptr);

    // Shapes before and after an image go in its batch; their vertices say
    // they are plain, so the image's texture does not tint them.
    auto tex = Texture::solid(2, 2, 0xFFFFFFFFu);
    layer.image({0, 0, 8, 8}, tex);
    layer.rect({0, 0, 1, 1}, {1, 1, 1, 1});
    ASSERT_EQ(layer.batches().size(), 1u);
    EXPECT_EQ(layer.batches()[0].texture, tex);
    EXPECT_EQ(layer.batches()[0].count, 6u + 16u * 3u + 6u + 6u);
    const auto& v = layer.vertices();
    EXPECT_EQ(v.front().uv, Layer2D::kPlainUv);
    EXPECT_EQ(v[6 + 16 * 3].uv, Vec2(0, 0)) << "the image's first corner";
    EXPECT_EQ(v.back().uv, Layer2D::kPlainUv);

    auto other = Texture::solid(2, 2, 0xFF0000FFu);
    layer.image({0, 0, 8, 8}, other);
    // Joining the first batch of this texture would put the image before the one just added and
    // change the drawing order.
    layer.image({8, 0, 8, 8}, tex);
    ASSERT_EQ(layer.batches().size(), 3u);
    EXPECT_EQ(layer.batches()[1].texture, other);
    EXPECT_EQ(layer.batches()[2].texture, tex);

    layer.clear();
    EXPECT_TRUE(layer.empty());
    EXPECT_TRUE(layer.batches().empty());
}

TEST(Layer2D, RectangleCornersAndColourArePixelExact) {
    Layer2D layer;
    layer.rect({10, 20, 30, 40}, {1, 0.5f, 0, 1});
    // The bounds start inverted, so the first vertex replaces both.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : layer.vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_EQ(v.color, Layer2D::pack({1, 0.5f, 0, 1}));
    }
    EXPECT_EQ(lo, Vec2(10, 20));
    // The far corner is the near one plus the size: 10 + 30 and 20 + 40.
    EXPECT_EQ(hi, Vec2(40, 60));
    EXPECT_EQ(Layer2D::pack({1, 0, 0, 1}), 0xFF0000FFu);
}

TEST(Layer2D, InvisibleThingsAddNothing) {
    Layer2D layer;
    // In turn: no alpha, no width, no texture, no characters.
    layer.rect({0, 0, 10, 10}, {1, 1, 1, 0});
    layer.rect({0, 0, 0, 10}, {1, 1, 1, 1});
    layer.image({0, 0, 10, 10}, nullptr);
    layer.text({0, 0}, "", 20, {1, 1, 1, 1});
    EXPECT_TRUE(layer.empty());
}

TEST(Layer2D, ClipsNestByIntersectionAndSplitBatches) {
    Layer2D layer;
    layer.rect({0, 0, 5, 5}, {1, 1, 1, 1});
    layer.pushClip({0, 0, 100, 100});
    layer.pushClip({50, 50, 100, 100});
    // This lies wholly outside the clip, which runs from 50 to 100 on both axes, yet still gets a
    // batch: the clip is recorded with the batch, not used to drop shapes.
    layer.rect({0, 0, 5, 5}, {1, 1, 1, 1});
    layer.popClip();
    layer.popClip();
    layer.rect({0, 0, 5, 5}, {1, 1, 1, 1});
    ASSERT_EQ(layer.batches().size(), 3u);
    const auto& clipped = layer.batches()[1];
    EXPECT_TRUE(clipped.clipped);
    EXPECT_EQ(clipped.clip.x, 50);
    EXPECT_EQ(clipped.clip.w, 50);
    EXPECT_EQ(clipped.clip.h, 50);
    EXPECT_FALSE(layer.batches()[2].clipped);
}

TEST(Layer2D, TextIsLaidOutWithTheDefaultFont) {
    Layer2D layer;
    Vec2 one = layer.measureText("Brawl", 32);
    Vec2 two = layer.measureText("Brawl\nBrawlkin", 32);
    EXPECT_GT(one.x, 32 * 2);
    EXPECT_NEAR(two.y, one.y * 2, 0.01f);
    EXPECT_GT(two.x, one.x);
    EXPECT_GT(layer.measureText("Brawl", 64).x, one.x * 1.8f);

    Vec2 drawn = layer.text({100, 10}, "Brawl", 32, {1, 1, 1, 1}, TextAlign::Center);
    EXPECT_EQ(drawn, one);
    ASSERT_EQ(layer.batches().size(), 1u);
    ASSERT_TRUE(layer.batches()[0].texture);
    EXPECT_EQ(layer.batches()[0].texture->channels(), 1);
    EXPECT_EQ(layer.batches()[0].count, 5u * 6u) << "one quad per letter";
    // Centred: the glyphs straddle x = 100.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : layer.vertices()) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    // Half the width would be the exact edge; 0.4 leaves room for blank space beside the outer
    // letters.
    EXPECT_LT(lo, 100 - one.x * 0.4f);
    EXPECT_GT(hi, 100 + one.x * 0.4f);
}

TEST(Layer2D, MissingCharactersShowAsAQuestionMark) {
    Layer2D layer;
    // One four-byte UTF-8 character measures as a single question mark, not one for each byte.
    EXPECT_FLOAT_EQ(layer.measureText("\xF0\x9F\x98\x80", 20).x, layer.measureText("?", 20).x);
    EXPECT_FLOAT_EQ(layer.measureText("\xC3\xA9", 20).x, layer.measureText("\xC3\xA9", 20).x);
    EXPECT_NE(layer.measureText("\xC3\xA9", 20).x, layer.measureText("?", 20).x)
        << "Latin-1 letters are in the font";
}

} // namespace
} // namespace bk
