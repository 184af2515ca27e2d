#include "game/PropFade.h"

#include <gtest/gtest.h>

#include <string>

#include "fighter/body/BK_Camera.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "support/FighterFixture.h"

namespace bk::test {
namespace {

// One fighter standing at the origin, a camera in front of it (+z) looking
// at its chest, and the props the fader may fade.
class PropFadeTest : public FighterFixture {
protected:
    static constexpr Vec3 kEye{0, 1.4f, 7};

    PropFadeTest() {
        deps->playerCamera->setEnabled(false); // this camera stays where it is put
        SceneObject& c = engine.createObject("Main Camera");
        c.tag = "MainCamera";
        c.transform().setPosition(kEye);
        Camera& cam = c.addComponent<Camera>();
        cam.lookAt({0, 1.1f, 0});
        fade = &c.addComponent<PropFade>();
        fade->camera = &cam;
        props = &engine.createObject("Props");
        fade->watch(*deps);
        steps(25); // standing
    }

    MeshRenderer& prop(const std::string& name, const Vec3& at, const Vec3& size) {
        SceneObject& o = engine.createObject(name, &props->transform());
        o.transform().setPosition(at);
        return o.addComponent<MeshRenderer>(Mesh::box(engine, size),
                                            Material::ofColor({0.6f, 0.5f, 0.4f}));
    }
    Vec3 head() const { return player().headPhysics->position(); }

    PropFade* fade = nullptr;
    SceneObject* props = nullptr;
};

TEST_F(PropFadeTest, APropFadesOnlyWhileItStandsBetweenTheCameraAndTheFighter) {
    struct Case {
        const char* name;
        Vec3 at, size;
        bool fades;
    };
    const Vec3 halfway = (kEye + head()) * 0.5f;
    const Case cases[] = {
        {"a pillar in the line of sight", {0, 1.5f, 3.5f}, {0.8f, 3, 0.8f}, true},
        // Thinner than the gap between head and chest: it hides the head alone.
        {"a beam across the head's line", halfway, {1, 0.08f, 0.2f}, true},
        {"a crate the camera stands in", kEye, Vec3(0.6f), true},
        {"a pillar beside the line", {2.2f, 1.5f, 3.5f}, {0.8f, 3, 0.8f}, false},
        {"a pillar behind the fighter", {0, 1.5f, -2}, {0.8f, 3, 0.8f}, false},
        // The camera sees over it to the pelvis: a low wall stays solid.
        {"a low wall in front of the feet", {0, 0.25f, 1}, {3, 0.5f, 0.4f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer& r = prop(c.name, c.at, c.size);
        fade->addProps(props->transform());
        steps(15);
        EXPECT_EQ(fade->hiding(r), c.fades);
        EXPECT_NEAR(r.opacity, c.fades ? PropFade::kFadedOpacity : 1.0f, 1e-4f);
        engine.destroy(r.object());
        steps(1);
    }
}

TEST_F(PropFadeTest, AFadedPropEasesInAndComesBackOpaqueOnceMovedAway) {
    MeshRenderer& pillar = prop("Pillar", {0, 1.5f, 3.5f}, {0.8f, 3, 0.8f});
    fade->addProps(props->transform());
    steps(1);
    EXPECT_TRUE(fade->hiding(pillar));
    EXPECT_EQ(fade->pointsBehindProps(), 3); // pelvis, chest, head
    // Eased, not switched: one frame in, it is on its way.
    EXPECT_LT(pillar.opacity, 1.0f);
    EXPECT_GT(pillar.opacity, 0.8f);
    EXPECT_GT(fade->pointsBehindSolidProps(), 0);
    steps(int(PropFade::kFadeSeconds / dt()) + 1);
    EXPECT_FLOAT_EQ(pillar.opacity, PropFade::kFadedOpacity);
    EXPECT_EQ(fade->pointsBehindSolidProps(), 0) << "the player sees through it now";

    pillar.transform().setPosition({4, 1.5f, 3.5f});
    steps(1);
    EXPECT_FALSE(fade->hiding(pillar));
    EXPECT_EQ(fade->pointsBehindProps(), 0);
    // It lingers a moment, so a fighter at its edge does not make it blink...
    EXPECT_FLOAT_EQ(pillar.opacity, PropFade::kFadedOpacity);
    steps(int((PropFade::kLingerSeconds + PropFade::kFadeSeconds) / dt()) + 2);
    // ...then it is solid again.
    EXPECT_FLOAT_EQ(pillar.opacity, 1.0f);
}

TEST_F(PropFadeTest, AFighterPutAwayIsNoReasonToFade) {
    MeshRenderer& pillar = prop("Pillar", {0, 1.5f, 3.5f}, {0.8f, 3, 0.8f});
    fade->addProps(props->transform());
    fighter->setActive(false); // as a dead enemy that fell off the stage
    steps(15);
    EXPECT_FALSE(fade->hiding(pillar));
    EXPECT_FLOAT_EQ(pillar.opacity, 1.0f);
}

} // namespace
} // namespace bk::test
