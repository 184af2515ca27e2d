/*
 * Builds the particle effects of a fight as templates: each returned lambda sets up the object it
 * is handed, so nothing is created until the template is run. The one-off effects start from
 * burst, which makes an emitter that fires once and removes its object, and then override its
 * settings. Blood goes through addBlood instead, which ties the emitter to the stain template for
 * the marks its drops leave.
 */
#include "content/FighterEffects.h"

#include <algorithm>

#include "content/GameLayers.h"
#include "fighter/weapons/BK_ParticleCollision.h"
#include "fighter/weapons/BK_Stain.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace bk {

Template FighterEffects::impact() {
    return [](SceneObject& root) {
        root.name = "Impact";
        // The drops live longest, so they carry the effect; the puff is a child
        // that removes itself.
        addBlood(root, 3, 0);
        // addBlood leaves this flag alone, as it may be put on an object that must outlast the
        // bleeding; here the object exists only for the effect, so it is set.
        root.getComponent<ParticleEmitter>()->destroyWhenDone = true;
        SceneObject& puff = root.createChild("Puff");
        auto& e = burst(puff, 14);
        e.lifetime = {0.25f, 0.45f};
        e.speed = {1.5f, 3.5f};
        e.size = {0.05f, 0.11f};
        e.startColor = {0.95f, 0.92f, 0.85f, 0.9f};
        e.startColorAlt = {0.8f, 0.75f, 0.7f, 0.8f};
        e.gravityModifier = 0.6f;
        e.drag = 3;
        e.sizeOverLife = {1.0f, 0.3f};
    };
}

Template FighterEffects::hit() {
    return [](SceneObject& root) {
        root.name = "Hit";
        auto& e = burst(root, 10);
        e.lifetime = {0.12f, 0.25f};
        e.speed = {4.0f, 7.0f};
        e.size = {0.03f, 0.05f};
        e.startColor = {1.0f, 0.95f, 0.6f, 1.0f};
        e.startColorAlt = {1.0f, 0.7f, 0.3f, 1.0f};
        e.look = ParticleEmitter::Look::Square;
        e.additive = true;
        e.stretch = 0.04f;
        e.gravityModifier = 0.3f;
    };
}

Template FighterEffects::knockOut() {
    return [](SceneObject& root) {
        root.name = "Knock Out";
        auto& e = burst(root, 24);
        e.lifetime = {0.3f, 0.6f};
        e.speed = {2.0f, 4.5f};
        e.size = {0.06f, 0.12f};
        e.startColor = {1.0f, 1.0f, 0.85f, 1.0f};
        e.startColorAlt = {1.0f, 0.85f, 0.4f, 1.0f};
        e.look = ParticleEmitter::Look::Star;
        e.additive = true;
        e.drag = 2;
        e.sizeOverLife = {1.0f, 0.2f};
    };
}

// Loops and sets no destroyWhenDone, so whoever spawns it must remove it. At 9 stars a second
// living 0.7 to 0.9 s, about 6 to 8 are in the air at once.
Template FighterEffects::stars() {
    return [](SceneObject& root) {
        root.name = "KO Stars";
        // Above the head: the head part's origin is at the neck.
        SceneObject& ring = root.createChild("Ring");
        // The offset sits on a child because the root's own position belongs to whoever places the
        // effect.
        ring.transform().setLocalPosition({0, 0.34f, 0});
        auto& e = ring.addComponent<ParticleEmitter>();
        e.looping = true;
        e.rateOverTime = 9;
        e.lifetime = {0.7f, 0.9f};
        e.speed = {0.15f, 0.3f};
        e.size = {0.07f, 0.1f};
        e.shape = ParticleEmitter::Shape::Sphere;
        e.radius = 0.2f;
        e.startColor = {1.0f, 0.9f, 0.2f, 1.0f};
        e.startColorAlt = {1.0f, 1.0f, 0.6f, 1.0f};
        e.endColor = {1, 1, 1, 0};
        e.look = ParticleEmitter::Look::Star;
        e.additive = true;
    };
}

// count drops leave at once, and a positive seconds adds a steady 20 a second. So (3, 0) gives
// just three drops, (0, 2) gives about 40 over two seconds, and (0, 0) gives none.
void FighterEffects::addBlood(SceneObject& o, int count, float seconds) {
    auto& e = o.addComponent<ParticleEmitter>();
    e.looping = false;
    // Keeps the duration above zero for a pure burst, where seconds is 0.
    e.duration = std::max(seconds, 0.05f);
    e.rateOverTime = seconds > 0 ? 20 : 0;
    if (count > 0) e.bursts = {{0.0f, count}};
    e.shape = ParticleEmitter::Shape::Sphere;
    e.radius = 0.03f;
    e.lifetime = {1.5f, 2.0f};
    e.speed = {0.8f, 2.2f};
    e.size = {0.025f, 0.04f};
    e.startColor = {0.62f, 0.02f, 0.03f, 1.0f};
    e.startColorAlt = {0.45f, 0.0f, 0.02f, 1.0f};
    e.endColor = {1, 1, 1, 1};
    e.gravityModifier = 1;
    e.drag = 0.3f;
    // Each drop ends where it lands, on the floor, never on a fighter.
    e.collide = true;
    e.collisionMask = Layers::bit(GameLayers::kDefault) | Layers::bit(GameLayers::kGround);
    e.lifetimeLoss = 1;
    // Hands over the template, not an object: no stain exists yet at this point.
    o.addComponent<BK_ParticleCollision>().stain = stain();
}

Template FighterEffects::stain() {
    // A short disc, sunk so that its top lies just above the surface: as it
    // shrinks it sinks in.
    return [](SceneObject& root) {
        root.name = "Stain";
        // The mesh starts with a default Material; the two blood colours go to BK_Stain below.
        auto& mr = root.addComponent<MeshRenderer>(
            Mesh::cylinder(root.engine(), 0.5f, 1.1f, Mesh::Axis::Y, 16), Material{});
        mr.castShadows = false;
        auto& s = root.addComponent<BK_Stain>();
        s.lightVariant = Material::ofColor({0.66f, 0.06f, 0.07f}, 0.3f);
        s.darkVariant = Material::ofColor({0.36f, 0.01f, 0.03f}, 0.35f);
    };
}

Template FighterEffects::footDust() {
    return [](SceneObject& root) {
        root.name = "Foot Dust";
        auto& e = burst(root, 9);
        e.shape = ParticleEmitter::Shape::Sphere;
        // Wider than the 0.05 that burst gives by default.
        e.radius = 0.1f;
        e.lifetime = {0.5f, 0.8f};
        e.speed = {0.5f, 1.3f};
        e.size = {0.12f, 0.2f};
        // Darker than the floors it rises from, or it would not show on them.
        e.startColor = {0.5f, 0.45f, 0.38f, 0.6f};
        e.startColorAlt = {0.42f, 0.38f, 0.33f, 0.5f};
        // Negative, so the dust drifts slowly upwards.
        e.gravityModifier = -0.05f;
        e.drag = 3;
        // Puffs swell as they age: one of size 0.2 grows from 0.12 to 0.36.
        e.sizeOverLife = {0.6f, 1.8f};
    };
}

// Lifetime, speed, size and colours are left to the caller, through the returned emitter. As the
// object goes with its last particle, o should carry nothing that has to outlive the burst.
ParticleEmitter& FighterEffects::burst(SceneObject& o, int count, float radius) {
    auto& e = o.addComponent<ParticleEmitter>();
    e.looping = false;
    e.duration = 0.2f;
    e.rateOverTime = 0;
    e.bursts = {{0.0f, count}};
    e.destroyWhenDone = true;
    e.shape = ParticleEmitter::Shape::Sphere;
    e.radius = radius;
    return e;
}

} // namespace bk
