#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"

namespace bk {
namespace {

// Draws small scenes in a hidden window and reads the pixels back. Skipped
// where no GL context can be had at all.
class RendererTest : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 180;
    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;

    void SetUp() override {
        WindowOptions wo;
        wo.width = kW;
        wo.height = kH;
        wo.hidden = true;
        wo.resizable = false;
        wo.vSyncCount = 0;
        try {
            window = std::make_unique<Window>(wo);
        } catch (const std::exception& e) {
            GTEST_SKIP() << e.what();
        }
        engine = std::make_unique<Engine>();
        renderer = &engine->addSystem<Renderer>(*engine, *window);
        renderer->autoDraw = false;
    }
    void TearDown() override {
        engine.reset();
        window.reset();
    }

    Camera& camera(const Vec3& pos, const Vec3& target) {
        SceneObject& o = engine->createObject("Camera");
        o.tag = "MainCamera";
        o.transform().setPosition(pos);
        Camera& c = o.addComponent<Camera>();
        c.lookAt(target);
        return c;
    }
    MeshRenderer& box(const Vec3& pos, const Vec3& size, const Vec3& color, bool unlit = false) {
        SceneObject& o = engine->createObject("Box");
        o.transform().setPosition(pos);
        auto& mr = o.addComponent<MeshRenderer>(Mesh::box(*engine, size), Material::ofColor(color));
        mr.material.unlit = unlit;
        return mr;
    }
    std::vector<std::uint8_t> frame(glm::ivec2& size) {
        renderer->render();
        return renderer->readPixels(size);
    }
    static glm::u8vec3 at(const std::vector<std::uint8_t>& px, glm::ivec2 size, float fx,
                          float fy) {
        int x = int(fx * float(size.x)), y = int(fy * float(size.y));
        const std::uint8_t* p = &px[(std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

// The whole chain, mesh winding, culling and the z flip of the view, seen as
// a player would: a red box to the camera's right shows on the right of the
// picture, a blue one above shows at the top, and both show their front.
TEST_F(RendererTest, WorldRightAndUpShowOnTheRightAndTopOfThePicture) {
    camera({0, 0, -6}, {0, 0, 0});
    box({1.6f, 0, 0}, Vec3(1), {1, 0, 0}, true);
    box({0, 1.2f, 0}, Vec3(0.8f), {0, 0, 1}, true);
    glm::ivec2 size;
    auto px = frame(size);
    ASSERT_EQ(size, glm::ivec2(kW, kH));
    glm::u8vec3 right = at(px, size, 0.5f + 0.12f, 0.5f);
    glm::u8vec3 left = at(px, size, 0.5f - 0.12f, 0.5f);
    glm::u8vec3 top = at(px, size, 0.5f, 0.5f - 0.2f);
    auto red = [](glm::u8vec3 c) { return c.r > 200 && c.g < 40 && c.b < 40; };
    auto blue = [](glm::u8vec3 c) { return c.b > 200 && c.r < 40 && c.g < 40; };
    EXPECT_TRUE(red(right));
    EXPECT_FALSE(red(left)) << "nothing red on the left";
    EXPECT_TRUE(blue(top));
}

TEST_F(RendererTest, ShadowsDarkenTheGroundUnderABox) {
    camera({0, 6, -6}, {0, 0, 0});
    SceneObject& sun = engine->createObject("Sun");
    sun.transform().setRotation(euler(90, 0, 0)); // straight down
    sun.addComponent<Light>();
    box({0, -0.5f, 0}, {20, 1, 20}, {0.8f, 0.8f, 0.8f});
    box({0, 2, 0}, {1.5f, 0.2f, 1.5f}, {0.2f, 0.8f, 0.2f}).castShadows = true;
    glm::ivec2 size;
    auto px = frame(size);
    // The camera looks down at the origin: the shadow lies at the centre,
    // lit floor towards the bottom edge.
    Camera* cam = Camera::main(*engine);
    Vec3 shade = cam->worldToViewportPoint({0, 0, -0.5f});
    Vec3 lit = cam->worldToViewportPoint({0, 0, -3.0f});
    glm::u8vec3 s = at(px, size, shade.x, 1 - shade.y);
    glm::u8vec3 l = at(px, size, lit.x, 1 - lit.y);
    EXPECT_LT(int(s.r) + s.g + s.b, (int(l.r) + l.g + l.b) * 3 / 4) << "shadow is not darker";
}

// A faded renderer (opacity below 1) is blended over what lies behind it.
// Unlit colours reach the picture as authored, so the mix can be read off.
TEST_F(RendererTest, ASeeThroughMeshBlendsOverWhatIsBehindIt) {
    camera({0, 0, -6}, {0, 0, 0});
    box({0, 0, 2}, {6, 6, 0.5f}, {1, 0, 0}, true);
    box({0, 0, 0}, Vec3(1), {0, 1, 0}, true).opacity = 0.25f;
    glm::ivec2 size;
    auto px = frame(size);
    glm::u8vec3 c = at(px, size, 0.5f, 0.5f);
    EXPECT_NEAR(c.r, 0.75 * 255, 6);
    EXPECT_NEAR(c.g, 0.25 * 255, 6);
    EXPECT_LT(c.b, 8);
    // Outside the faded box the red one shows untouched.
    glm::u8vec3 beside = at(px, size, 0.5f + 0.1f, 0.5f);
    EXPECT_EQ(beside, glm::u8vec3(255, 0, 0));
}

// Two see-through meshes over a white wall: whichever was made first, the
// far one is drawn first and the near one's colour is on top. Both of one
// mesh (one instanced call) and of two meshes.
TEST_F(RendererTest, SeeThroughMeshesAreBlendedFarthestFirst) {
    struct Case {
        const char* name;
        float farSize;
    };
    for (Case c : {Case{"one mesh", 1.0f}, Case{"two meshes", 1.2f}}) {
        SCOPED_TRACE(c.name);
        engine = std::make_unique<Engine>();
        renderer = &engine->addSystem<Renderer>(*engine, *window);
        renderer->autoDraw = false;
        camera({0, 0, -6}, {0, 0, 0});
        box({0, 0, 4}, {6, 6, 0.5f}, {1, 1, 1}, true);
        box({0, 0, 0}, Vec3(1), {0, 1, 0}, true).material.color.a = 0.5f;            // near, green
        box({0, 0, 1.5f}, Vec3(c.farSize), {0, 0, 1}, true).material.color.a = 0.5f; // far, blue
        glm::ivec2 size;
        auto px = frame(size);
        glm::u8vec3 p = at(px, size, 0.5f, 0.5f);
        // Far first: white, then half blue, then half green on top.
        EXPECT_NEAR(p.r, 64, 6);
        EXPECT_NEAR(p.g, 191, 6);
        EXPECT_NEAR(p.b, 128, 6);
    }
}

// A prop faded out of the way still stands there: its shadow stays as dark,
// so the light on the fighters does not change as the camera moves.
TEST_F(RendererTest, AFadedMeshKeepsItsShadow) {
    camera({0, 6, -6}, {0, 0, 0});
    SceneObject& sun = engine->createObject("Sun");
    sun.transform().setRotation(euler(90, 0, 0)); // straight down
    sun.addComponent<Light>();
    box({0, -0.5f, 0}, {20, 1, 20}, {0.8f, 0.8f, 0.8f});
    MeshRenderer& caster = box({0, 2, 0}, {1.5f, 0.2f, 1.5f}, {0.2f, 0.8f, 0.2f});
    Camera* cam = Camera::main(*engine);
    Vec3 shade = cam->worldToViewportPoint({0, 0, -0.5f});
    auto brightness = [&] {
        glm::ivec2 size;
        auto px = frame(size);
        glm::u8vec3 s = at(px, size, shade.x, 1 - shade.y);
        return int(s.r) + s.g + s.b;
    };
    int opaque = brightness();
    caster.opacity = 0.25f;
    int faded = brightness();
    EXPECT_NEAR(faded, opaque, 6);
}

TEST_F(RendererTest, ManyCopiesOfAFewMeshesCostOneCallPerMeshAndPass) {
    camera({0, 8, -20}, {0, 0, 0});
    engine->createObject("Sun").addComponent<Light>().transform().setRotation(euler(50, 30, 0));
    auto shapes = {Mesh::capsule(*engine, 0.1f, 0.5f), Mesh::sphere(*engine, 0.15f),
                   Mesh::box(*engine, {0.3f, 0.2f, 0.2f})};
    for (int i = 0; i < 600; ++i) {
        SceneObject& o = engine->createObject("Part");
        o.transform().setPosition({float(i % 30) * 0.5f - 7, 0, float(i / 30) * 0.5f});
        o.addComponent<MeshRenderer>(*(shapes.begin() + i % 3),
                                     Material::ofColor({0.5f, 0.5f, 0.9f}));
    }
    renderer->render();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.instances, 600);
    EXPECT_EQ(s.meshGroups, 3);
    // Three meshes in the shadow and main passes, plus the sky.
    EXPECT_EQ(s.drawCalls, 3 * 2 + 1);
}

TEST_F(RendererTest, GeneratedShapesOfEverySizeShareTheirKindsCall) {
    camera({0, 8, -20}, {0, 0, 0});
    engine->createObject("Sun").addComponent<Light>().transform().setRotation(euler(50, 30, 0));
    // Boxes, spheres and cylinders of any size are one shape each; capsules
    // only with the same proportions (their caps must stay round).
    std::vector<std::shared_ptr<const Mesh>> shapes;
    for (int i = 0; i < 8; ++i) {
        float k = 0.1f + 0.05f * float(i);
        shapes.push_back(Mesh::box(*engine, {k, 2 * k, 0.3f}));
        shapes.push_back(Mesh::sphere(*engine, k));
        shapes.push_back(Mesh::cylinder(*engine, k, 3 * k));
        shapes.push_back(Mesh::capsule(*engine, k, 4 * k));
    }
    shapes.push_back(Mesh::capsule(*engine, 0.2f, 1.0f));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SceneObject& o = engine->createObject("Part");
        o.transform().setPosition({float(i % 8) - 4, 0, float(i / 8)});
        o.addComponent<MeshRenderer>(shapes[i], Material::ofColor({0.5f, 0.5f, 0.9f}));
    }
    renderer->render();
    const RenderStats& s = renderer->stats();
    EXPECT_EQ(s.instances, int(shapes.size()));
    EXPECT_EQ(s.meshGroups, 5);
    EXPECT_EQ(s.drawCalls, 5 * 2 + 1);
}

TEST_F(RendererTest, AStretchedBoxCoversWhatItsSizeDoes) {
    camera({0, 0, -5}, {0, 0, 0});
    // Drawn as the unit box stretched: 4 m wide and 0.5 m high at 4.75 m,
    // it covers the middle of the screen's width and a thin band of its height.
    box({0, 0, 0}, {4, 0.5f, 0.5f}, {1, 0, 0}, true);
    glm::ivec2 size;
    std::vector<std::uint8_t> px = frame(size);
    auto red = [&](float fx, float fy) {
        glm::u8vec3 c = at(px, size, fx, fy);
        return c.r > 200 && c.g < 60 && c.b < 60;
    };
    EXPECT_TRUE(red(0.5f, 0.5f));
    EXPECT_TRUE(red(0.35f, 0.5f));
    EXPECT_TRUE(red(0.65f, 0.5f));
    EXPECT_FALSE(red(0.1f, 0.5f));
    EXPECT_FALSE(red(0.9f, 0.5f));
    EXPECT_FALSE(red(0.5f, 0.4f));
    EXPECT_FALSE(red(0.5f, 0.6f));
}

TEST_F(RendererTest, TheTwoDimensionalLayerDrawsOnTopInPixels) {
    camera({0, 0, -5}, {0, 0, 0});
    box({0, 0, 0}, Vec3(3), {1, 1, 1}, true);
    renderer->layer2D().rect({0, 0, 40, 20}, {0, 1, 0, 1});
    glm::ivec2 size;
    auto px = frame(size);
    glm::u8vec3 inside = at(px, size, 10.0f / kW, 10.0f / kH);
    glm::u8vec3 outside = at(px, size, 60.0f / kW, 10.0f / kH);
    EXPECT_EQ(inside, glm::u8vec3(0, 255, 0));
    EXPECT_NE(outside, glm::u8vec3(0, 255, 0));
    EXPECT_TRUE(renderer->layer2D().empty()) << "the layer is emptied once drawn";
}

} // namespace
} // namespace bk
