/*
 * Checks that a loose object which falls below y = -20 is moved to the scene's reset point and an
 * effect is made at the scene's particle point. The fixture publishes both points through
 * FighterLinks, where the component gets them, and records each effect made. Disabled components,
 * objects above the limit and a scene without points are the cases where nothing moves.
 */
#include <gtest/gtest.h>

#include "fighter/FighterLinks.h"
#include "fighter/weapons/BK_ObjectOutOfBound.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk::test {
namespace {

// A scene whose container holder gives a reset point and an effect point.
class LooseObjects : public ::testing::Test {
protected:
    LooseObjects() {
        reset.transform().setPosition({1, 2, 3});
        effect.transform().setPosition({0, 5, 0});
        SceneContainers c;
        c.resetPos = &reset.transform();
        c.particlePoint = &effect.transform();
        // The holder is captured by value because c is a local; the transforms it points to belong
        // to the fixture's engine.
        FighterLinks::of(engine).setContainers([c] { return c; });
    }

    // The 40 degree turn makes a kept rotation distinguishable from one that was reset to
    // identity.
    BK_ObjectOutOfBound& loose(const Vec3& at) {
        SceneObject& o = engine.createObject("Weapon");
        o.transform().setPosition(at);
        o.transform().setRotation(euler(0, 40, 0));
        auto& b = o.addComponent<BK_ObjectOutOfBound>();
        b.resetParticle = [this](SceneObject& fx) {
            fx.name = "Reset Effect";
            effects.emplace_back(&fx);
        };
        return b;
    }
    void frame() { engine.run(0.02, 0.02); }

    // Declared first, since the references below are initialised by creating objects in it.
    Engine engine;
    SceneObject& reset = engine.createObject("Reset_Position");
    SceneObject& effect = engine.createObject("Reset_Particle_Point");
    std::vector<Handle<SceneObject>> effects;
};

TEST_F(LooseObjects, OneBelowTwentyMetresIsPutBackWithAnEffect) {
    BK_ObjectOutOfBound& w = loose({8, -20.5f, 0});
    // Its own points are always replaced by the scene's.
    SceneObject& elsewhere = engine.createObject("Elsewhere");
    w.objectResetPoint = &elsewhere.transform();
    frame();
    EXPECT_EQ(w.transform().position(), Vec3(1, 2, 3));
    // The rotation is left as it was.
    EXPECT_LT(angleBetween(w.transform().rotation(), euler(0, 40, 0)), 0.01f);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform().position(), Vec3(0, 5, 0));
    EXPECT_EQ(effects[0]->transform().parent(), nullptr);
    // The object now stands at y = 2, above the limit, so a second frame must not make another
    // effect.
    frame();
    EXPECT_EQ(effects.size(), 1u);
}

TEST_F(LooseObjects, OneHeldOrStillInTheWorldStaysWhereItIs) {
    BK_ObjectOutOfBound& held = loose({0, -30, 0});
    held.setEnabled(false); // a held weapon's checker is off
    // With -20.5 in the test above, -19.9 brackets the limit closely from its other side.
    BK_ObjectOutOfBound& above = loose({0, -19.9f, 0});
    frame();
    EXPECT_EQ(held.transform().position(), Vec3(0, -30, 0));
    EXPECT_EQ(above.transform().position(), Vec3(0, -19.9f, 0));
    EXPECT_TRUE(effects.empty());
}

TEST_F(LooseObjects, WithNoResetPointInTheSceneNothingIsPutBack) {
    FighterLinks::of(engine).setContainers({});
    BK_ObjectOutOfBound& w = loose({0, -30, 0});
    frame();
    EXPECT_EQ(w.transform().position(), Vec3(0, -30, 0));
}

} // namespace
} // namespace bk::test
