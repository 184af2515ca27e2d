/*
 * Exercises ParticleEmitter without drawing anything: emission by hand, rate and burst, ageing,
 * motion, the look over a lifetime, seeding and self-destruction. Most tests take an emitter from
 * make(), set its fields and drive it with emit() and simulate(), so its time moves only by the
 * steps they give. The self-destruction tests use engine.run() instead, because the object goes
 * away in the course of engine frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Engine.h"

namespace bk {
namespace {

class ParticleEmitterTest : public ::testing::Test {
protected:
    Engine engine{7};
    // Each call adds a new object to the fixture's engine. With playOnStart off, nothing is
    // emitted until the test asks for it.
    ParticleEmitter& make() {
        SceneObject& o = engine.createObject("Effect");
        auto& e = o.addComponent<ParticleEmitter>();
        e.playOnStart = false;
        return e;
    }
};

TEST_F(ParticleEmitterTest, BurstsFireOncePerCycleAtTheirTime) {
    auto& e = make();
    e.rateOverTime = 0;
    e.lifetime = {10, 10};
    e.duration = 1;
    e.looping = true;
    // The later burst is listed first, so firing has to go by time and not by place in the list.
    // The steps below reach 0.1, 0.4, 0.6 and 1.05 s, and with a 10 s lifetime no particle dies in
    // between.
    e.bursts = {{0.5f, 7}, {0.0f, 3}};
    e.play();
    e.simulate(0.1f);
    EXPECT_EQ(e.particles().size(), 3u);
    e.simulate(0.3f);
    EXPECT_EQ(e.particles().size(), 3u);
    e.simulate(0.2f);
    EXPECT_EQ(e.particles().size(), 10u);
    e.simulate(0.45f); // wraps into the next cycle: the burst at 0 fires again
    EXPECT_EQ(e.particles().size(), 13u);
}

TEST_F(ParticleEmitterTest, LowerGraphicsLevelsEmitTheirShareOfEveryBurst) {
    struct Case {
        int level;
        std::size_t after10Bursts;
    };
    // Ten bursts of 10: the shares are 0.35, 0.65 and all, the fractions carried over.
    for (Case c : {Case{0, 35}, Case{1, 65}, Case{2, 100}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        engine.settings.qualityLevel = c.level;
        auto& e = make();
        e.lifetime = {100, 100};
        // Level 0 owes 3.5 particles a burst; rounding each one down would end at 30, not 35. A
        // new emitter per case means no fraction is left from the level before.
        for (int i = 0; i < 10; ++i) e.emit(10);
        EXPECT_EQ(e.particles().size(), c.after10Bursts);
    }
}

TEST_F(ParticleEmitterTest, ContinuousRateAndLifetimeKeepASteadyCount) {
    auto& e = make();
    e.rateOverTime = 50;
    e.lifetime = {0.5f, 0.5f};
    e.play();
    // Two seconds are four lifetimes, so births and deaths have long evened out.
    for (int i = 0; i < 100; ++i) e.simulate(0.02f);
    // 50 per second living half a second each.
    EXPECT_NEAR(double(e.particles().size()), 25.0, 1.0);
    // Stopping ends emission only; the living particles age out over the 0.6 s that follow.
    e.stop();
    for (int i = 0; i < 30; ++i) e.simulate(0.02f);
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.isAlive());
}

TEST_F(ParticleEmitterTest, ANonLoopingCycleEndsByItself) {
    auto& e = make();
    e.looping = false;
    e.duration = 0.2f;
    e.rateOverTime = 100;
    e.lifetime = {0.1f, 0.1f};
    e.play();
    // The cycle ends at 0.2 s and its last particles by about 0.3 s, well inside these 0.5 s.
    for (int i = 0; i < 10; ++i) e.simulate(0.05f);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_FALSE(e.isAlive());
}

TEST_F(ParticleEmitterTest, GravityAndConeShapeMoveParticlesAsThrown) {
    auto& e = make();
    e.object().transform().setPosition({0, 2, 0});
    e.object().transform().setRotation(euler(-90, 0, 0)); // +z turned to point up
    e.shape = ParticleEmitter::Shape::Cone;
    e.coneAngle = 10;
    e.speed = {4, 4};
    e.gravityModifier = 1;
    e.lifetime = {5, 5};
    e.emit(20);
    for (const Particle& p : e.particles()) {
        // The angle is measured from the cone's axis, so the upward share of the speed is at least
        // 4 * cos 10 = 3.94.
        EXPECT_GT(p.velocity.y, 4 * std::cos(10 * kDeg2Rad) - 1e-3f);
        EXPECT_NEAR(glm::length(p.velocity), 4, 1e-4f);
    }
    // Straight up at 4 m/s under 9.81: back at the start height after ~0.8 s.
    for (int i = 0; i < 41; ++i) e.simulate(0.02f);
    for (const Particle& p : e.particles()) EXPECT_NEAR(p.position.y, 2.0f, 0.2f);
}

TEST_F(ParticleEmitterTest, ColourAndSizeFollowTheLifeCurves) {
    auto& e = make();
    e.startColor = e.startColorAlt = {1, 0.5f, 0.2f, 1};
    e.endColor = {1, 1, 1, 0};
    e.size = {0.4f, 0.4f};
    e.sizeOverLife = {1, 0.25f};
    // A particle made by hand: colorOf and sizeOf need only its age, lifetime and start values,
    // together with the emitter's curves.
    Particle p;
    p.lifetime = 2;
    p.startSize = 0.4f;
    p.startColor = e.startColor;
    p.age = 0;
    EXPECT_FLOAT_EQ(e.colorOf(p).a, 1);
    EXPECT_FLOAT_EQ(e.sizeOf(p), 0.4f);
    p.age = 1;
    EXPECT_FLOAT_EQ(e.colorOf(p).a, 0.5f);
    // The end colour is a factor on the start colour, not a target: green stays 0.5 * 1, where a
    // blend towards 1 would give 0.75 at half life.
    EXPECT_FLOAT_EQ(e.colorOf(p).g, 0.5f);
    // Half way the size factor is (1 + 0.25) / 2 = 0.625, and 0.4 * 0.625 = 0.25.
    EXPECT_FLOAT_EQ(e.sizeOf(p), 0.25f);
    p.age = 2;
    EXPECT_FLOAT_EQ(e.colorOf(p).a, 0);
    EXPECT_FLOAT_EQ(e.sizeOf(p), 0.1f);
}

TEST_F(ParticleEmitterTest, MaxParticlesCapsEmission) {
    auto& e = make();
    e.maxParticles = 12;
    e.emit(100);
    EXPECT_EQ(e.particles().size(), 12u);
}

TEST_F(ParticleEmitterTest, SameSeedMakesTheSameParticles) {
    // Each run has an engine of its own, so the seed alone decides the outcome. The sum folds a
    // position and a velocity into one number per particle.
    auto run = [](std::uint64_t seed) {
        Engine engine(seed);
        auto& e = engine.createObject("Fx").addComponent<ParticleEmitter>();
        e.shape = ParticleEmitter::Shape::Sphere;
        e.radius = 1;
        e.speed = {1, 3};
        e.emit(5);
        std::vector<float> xs;
        for (const auto& p : e.particles()) xs.push_back(p.position.x + p.velocity.z);
        return xs;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST_F(ParticleEmitterTest, AnEffectThatDestroysItselfGoesOnceItsParticlesAreGone) {
    // Not from make(): this effect has to start by itself once the engine runs.
    SceneObject& o = engine.createObject("Sparks");
    auto& e = o.addComponent<ParticleEmitter>();
    e.looping = false;
    e.duration = 0.1f;
    e.rateOverTime = 0;
    e.bursts = {{0, 5}};
    e.lifetime = {0.3f, 0.3f};
    e.destroyWhenDone = true;
    // The emitter reference dangles once the object is destroyed, so the end of the test asks only
    // the handle.
    Handle<SceneObject> h(o);
    engine.run(0.2);
    ASSERT_TRUE(h) << "its particles still show";
    EXPECT_FALSE(e.particles().empty());
    engine.run(0.4);
    EXPECT_FALSE(h);
}

TEST_F(ParticleEmitterTest, AnEffectWaitingToBePlayedIsNotDestroyed) {
    auto& e = make();
    e.destroyWhenDone = true;
    Handle<SceneObject> h(e.object());
    engine.run(0.5);
    ASSERT_TRUE(h);
    e.lifetime = {0.1f, 0.1f};
    // Particles emitted by hand are enough to end the wait: once they die after 0.1 s, the object
    // goes too.
    e.emit(3);
    engine.run(0.3);
    EXPECT_FALSE(h);
}

} // namespace
} // namespace bk
