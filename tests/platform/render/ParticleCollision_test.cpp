/*
 * Throws particles down from a cone onto a box collider and checks which hits reach a component on
 * the emitter's own object. SetUp builds the ground, the emitter and the recorder; each test then
 * adjusts the emitter, emits by hand and runs the engine for a second. The recorder fetches the
 * hit details from inside the collision hook, so the tests read them from it afterwards.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

namespace bk {
namespace {

// What a stain spawner would do: ask for the hits on the object it is told about.
class HitRecorder : public Component {
public:
    std::vector<SceneObject*> told;
    ParticleEmitter::EventList events;
    void onParticleCollision(SceneObject& other) override {
        told.push_back(&other);
        object().getComponent<ParticleEmitter>()->collisionEvents(other, events);
    }
};

class ParticleCollisionTest : public ::testing::Test {
protected:
    Engine engine{3};
    SceneObject* ground = nullptr;
    ParticleEmitter* emitter = nullptr;
    HitRecorder* recorder = nullptr;

    void SetUp() override {
        PhysicsWorld::of(engine);
        ground = &engine.createObject("Ground");
        // The box is 1 high, so with its centre at -0.5 its top lies at y = 0, the height the
        // tests measure against.
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>().size = {20, 1, 20};

        SceneObject& fx = engine.createObject("Blood");
        fx.transform().setPositionAndRotation({0, 2, 0}, euler(90, 0, 0)); // +z turned down
        emitter = &fx.addComponent<ParticleEmitter>();
        emitter->playOnStart = false;
        emitter->shape = ParticleEmitter::Shape::Cone;
        emitter->coneAngle = 20;
        // Even the slowest, most slanted particle starts down at 3 * cos 20 = 2.8 m/s and falls
        // the 2 m in about 0.4 s. So all land within the one second run, long before their 3 s are
        // up.
        emitter->speed = {3, 5};
        emitter->gravityModifier = 1;
        emitter->lifetime = {3, 3};
        emitter->collide = true;
        emitter->bounce = 0.2f;
        recorder = &fx.addComponent<HitRecorder>();
    }
};

TEST_F(ParticleCollisionTest, ParticlesLandOnTheWorldAndTellTheirObject) {
    emitter->emit(30);
    engine.run(1.0);
    ASSERT_FALSE(recorder->told.empty());
    for (SceneObject* o : recorder->told) EXPECT_EQ(o, ground);
    ASSERT_GE(recorder->events.size(), 30u) << "every particle hits the floor at least once";
    for (const auto& e : recorder->events) {
        EXPECT_NEAR(e.intersection.y, 0.0f, 5e-3f);
        EXPECT_GT(e.normal.y, 0.99f);
        // The bounce turns the particle upwards, so a velocity taken after it would fail here.
        EXPECT_LT(e.velocity.y, 0.0f) << "the velocity it arrived with";
        EXPECT_EQ(e.other.get(), ground);
    }
    for (const Particle& p : emitter->particles())
        EXPECT_GT(p.position.y, -1e-3f) << "none falls through";
}

TEST_F(ParticleCollisionTest, NoCollisionsWhenSwitchedOffOrMaskedOut) {
    emitter->collide = false;
    emitter->emit(10);
    engine.run(1.0);
    EXPECT_TRUE(recorder->told.empty());
    for (const Particle& p : emitter->particles()) EXPECT_LT(p.position.y, -1.0f);

    // The first ten are already below the floor. The recorder has heard nothing so far, so its
    // list still serves for the second half.
    emitter->clear();
    emitter->collide = true;
    emitter->collisionMask = Layers::bit(7); // the ground is on layer 0
    emitter->emit(10);
    engine.run(1.0);
    EXPECT_TRUE(recorder->told.empty());
}

TEST_F(ParticleCollisionTest, AHitCanCostTheParticleItsLife) {
    emitter->lifetimeLoss = 1;
    emitter->emit(20);
    engine.run(1.0);
    EXPECT_FALSE(recorder->told.empty());
    // After one second age alone cannot end a 3 s particle, so an empty list means the hits did.
    EXPECT_TRUE(emitter->particles().empty());
}

} // namespace
} // namespace bk
