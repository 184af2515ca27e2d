/*
 * Describes the particle bursts of weapons and their hits as Templates. Each function returns a
 * lambda that captures nothing and sets up the object it is given, so no emitter exists until the
 * template is run. The lambdas share the local burst() for the name, count, ranges and colours,
 * then change only what sets their effect apart. WeaponTemplate hands them to the weapon's
 * components.
 */
#include "content/WeaponEffects.h"

#include "content/FighterEffects.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// Each Vec2 is a range, least then most. These values are written after FighterEffects::burst()
// has set up the emitter, so they replace whatever it chose for them.
ParticleEmitter& burst(SceneObject& o, const char* name, int count, Vec2 lifetime, Vec2 speed,
                       Vec2 size, Vec4 color, Vec4 alt) {
    o.name = name;
    auto& e = FighterEffects::burst(o, count, 0.03f);
    e.lifetime = lifetime;
    e.speed = speed;
    e.size = size;
    e.startColor = color;
    e.startColorAlt = alt;
    return e;
}

} // namespace

Template WeaponEffects::muzzleFlash() {
    return [](SceneObject& o) {
        // At no more than 5 units a second for 0.09 s, a particle gets about 0.45 units from the
        // muzzle.
        auto& e = burst(o, "Muzzle Flash", 12, {0.04f, 0.09f}, {2, 5}, {0.06f, 0.12f},
                        {1, 0.9f, 0.5f, 1}, {1, 0.6f, 0.2f, 1});
        e.additive = true;
        e.look = ParticleEmitter::Look::Star;
    };
}

Template WeaponEffects::hitPlayer() {
    return [](SceneObject& o) {
        auto& e = burst(o, "Hit Player", 16, {0.25f, 0.5f}, {1.5f, 4}, {0.04f, 0.08f},
                        {0.75f, 0.05f, 0.05f, 1}, {0.5f, 0.02f, 0.02f, 1});
        e.gravityModifier = 1;
        // Drops shrink as they fall: one that starts at 0.08 ends at 0.032.
        e.sizeOverLife = {1, 0.4f};
    };
}

Template WeaponEffects::hitObject() {
    return [](SceneObject& o) {
        auto& e = burst(o, "Hit Object", 12, {0.1f, 0.3f}, {3, 7}, {0.02f, 0.04f},
                        {1, 0.95f, 0.6f, 1}, {1, 0.7f, 0.3f, 1});
        e.look = ParticleEmitter::Look::Square;
        e.additive = true;
        e.stretch = 0.04f;
        e.gravityModifier = 0.5f;
    };
}

Template WeaponEffects::headShot() {
    return [](SceneObject& o) {
        // Thirty particles against the 16 of hitPlayer(), faster and longer lived, so a head shot
        // stands out from an ordinary hit.
        auto& e = burst(o, "Head Shot", 30, {0.3f, 0.7f}, {2, 6}, {0.05f, 0.1f},
                        {0.8f, 0.05f, 0.05f, 1}, {1, 0.3f, 0.2f, 1});
        e.gravityModifier = 1;
        e.sizeOverLife = {1, 0.3f};
    };
}

Template WeaponEffects::piercePlayer() {
    return [](SceneObject& o) {
        auto& e = burst(o, "Pierce Player", 20, {0.3f, 0.6f}, {1, 3}, {0.04f, 0.09f},
                        {0.7f, 0.03f, 0.03f, 1}, {0.45f, 0.02f, 0.02f, 1});
        e.gravityModifier = 1;
    };
}

Template WeaponEffects::pierceObject() {
    return [](SceneObject& o) {
        auto& e = burst(o, "Pierce Object", 14, {0.3f, 0.6f}, {1, 2.5f}, {0.04f, 0.08f},
                        {0.6f, 0.5f, 0.35f, 0.9f}, {0.45f, 0.38f, 0.28f, 0.9f});
        e.gravityModifier = 0.8f;
        e.drag = 2;
    };
}

Template WeaponEffects::destroyed() {
    return [](SceneObject& o) {
        auto& e = burst(o, "Weapon Gone", 18, {0.3f, 0.6f}, {0.5f, 1.5f}, {0.08f, 0.16f},
                        {0.9f, 0.9f, 0.9f, 0.8f}, {0.7f, 0.7f, 0.75f, 0.7f});
        e.drag = 3;
        // Grows while the drag slows it, so it spreads like smoke: a 0.16 particle ends at 0.288.
        e.sizeOverLife = {1, 1.8f};
    };
}

Template WeaponEffects::reset() {
    return [](SceneObject& o) {
        auto& e = burst(o, "Weapon Back", 16, {0.3f, 0.5f}, {1, 2}, {0.06f, 0.1f},
                        {0.6f, 0.85f, 1, 0.9f}, {0.9f, 1, 1, 0.9f});
        e.additive = true;
    };
}

} // namespace bk
