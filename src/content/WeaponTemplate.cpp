#include "content/WeaponTemplate.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "content/GameLayers.h"
#include "content/SoundBank.h"
#include "content/WeaponEffects.h"
#include "fighter/weapons/BK_ObjectOutOfBound.h"
#include "fighter/weapons/BK_Shell.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/Bullet.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

using Shape = WeaponCatalog::Shape;

// How far below the forearm's line a melee weapon points out of the fist, degrees.
constexpr float kMeleeTilt = 30;
// Guns lie along the forearm.
constexpr float kGunTilt = 90;
// Where a swing's push goes in, m out of the fist. Pushed far out along a
// long weapon, the push would wrench the weapon round in the hand; near the
// grip it throws the arm as a punch does, and the arm swings the weapon.
constexpr float kStrikeFromGrip = 0.15f;
// The thinnest a weapon's box collider is, m.
constexpr float kLeastThickness = 0.035f;
// Continuous fire reaches this far from the muzzle, m, this wide.
constexpr float kFlameReach = 2.5f;
constexpr float kFlameRadius = 0.35f;

// The pieces of a weapon hang under its model node, whose +z points the way
// the weapon does; a piece is centred at z along it.
struct Builder {
    SceneObject& model;
    int layer;

    SceneObject& piece(const char* name, float z, const Vec3& offset = Vec3(0)) {
        SceneObject& o = model.createChild(name);
        o.layer = layer;
        o.transform().setLocalPosition(Vec3(0, 0, z) + offset);
        return o;
    }
    // A box of size (x, y, length along z), drawn. Its collider is at least
    // kLeastThickness across: a blade as thin as it is drawn lets what is
    // driven against it sink in before the contact takes hold.
    BoxCollider& box(const char* name, float z, const Vec3& size, const Vec3& color,
                     const Vec3& offset = Vec3(0)) {
        BoxCollider& c = shapeBox(name, z, size, offset);
        c.object().addComponent<MeshRenderer>(Mesh::box(c.object().engine(), size),
                                              Material::ofColor(color, 0.35f));
        return c;
    }
    // A rod along z, length end to end, drawn.
    CapsuleCollider& rod(const char* name, float z, float radius, float length, const Vec3& color) {
        CapsuleCollider& c = shapeRod(name, z, radius, length);
        SceneObject& v = c.object().createChild("Mesh");
        v.layer = layer;
        v.transform().setLocalRotation(euler(90, 0, 0)); // the mesh's +y along +z
        v.addComponent<MeshRenderer>(Mesh::capsule(v.engine(), radius, length),
                                     Material::ofColor(color, 0.2f));
        return c;
    }
    // The same shapes undrawn. A loose melee weapon lies on one of these
    // while its striking pieces have no shape (standby): a plain rod or slab
    // round the drawn pieces, which, drawn, would hide the weapon's own
    // shape and colours.
    BoxCollider& shapeBox(const char* name, float z, const Vec3& size,
                          const Vec3& offset = Vec3(0)) {
        auto& c = piece(name, z, offset).addComponent<BoxCollider>();
        c.size = glm::max(size, Vec3(kLeastThickness));
        return c;
    }
    CapsuleCollider& shapeRod(const char* name, float z, float radius, float length) {
        auto& c = piece(name, z).addComponent<CapsuleCollider>();
        c.radius = radius;
        c.height = std::max(length, 2 * radius);
        c.direction = 2;
        return c;
    }
    Transform& point(const char* name, float z, const Vec3& offset = Vec3(0)) {
        return piece(name, z, offset).transform();
    }
};

void melee(Builder& b, BK_WeaponAttributes& a, const WeaponCatalog::Weapon& w) {
    const float L = w.length;
    auto rest = [&a](Collider& c) { a.weaponHandleColliders.emplace_back(&c); };
    auto strike = [&a](Collider& c) { a.activeCollider.emplace_back(&c); };
    switch (w.shape) {
    case Shape::Club: {
        rest(b.rod("Handle", 0.1f, 0.025f, 0.4f, w.grip));
        const float head = L - 0.3f;
        strike(b.rod("Head", 0.3f + 0.5f * head, 0.055f, head, w.head));
        rest(b.shapeRod("Rest", 0.5f * (L - 0.08f), 0.05f, L + 0.08f));
        a.attackPoint = &b.point("Attack_Point", kStrikeFromGrip);
        break;
    }
    case Shape::Sword: {
        rest(b.rod("Grip", 0.01f, 0.02f, 0.2f, w.grip));
        b.box("Guard", 0.11f, {0.16f, 0.03f, 0.03f}, w.grip);
        const float blade = L - 0.12f;
        strike(b.box("Blade", 0.12f + 0.5f * blade, {0.05f, 0.012f, blade}, w.head));
        rest(b.shapeBox("Rest", 0.5f * (L - 0.09f), {0.16f, 0.03f, L + 0.09f}));
        a.attackPoint = &b.point("Attack_Point", kStrikeFromGrip);
        break;
    }
    case Shape::Spear: {
        // Held a third of the way along: the shaft runs back past the fist.
        const float back = 0.35f;
        rest(b.rod("Shaft", 0.5f * (L - back) - 0.1f, 0.02f, L - 0.2f, w.grip));
        strike(b.box("Point", L - back - 0.1f, {0.05f, 0.02f, 0.2f}, w.head));
        a.attackPoint = &b.point("Attack_Point", kStrikeFromGrip);
        break;
    }
    case Shape::Axe: {
        rest(b.rod("Haft", 0.5f * (L - 0.08f), 0.022f, L + 0.08f, w.grip));
        strike(b.box("Head", L - 0.08f, {0.02f, 0.2f, 0.14f}, w.head, {0, -0.05f, 0}));
        rest(b.shapeBox("Rest", L - 0.08f, {0.03f, 0.2f, 0.14f}, {0, -0.05f, 0}));
        a.attackPoint = &b.point("Attack_Point", kStrikeFromGrip);
        break;
    }
    default:
        break;
    }
}

void gun(Builder& b, BK_WeaponAttributes& a, const WeaponCatalog::Weapon& w) {
    const float L = w.length;
    auto rest = [&a](Collider& c) { a.weaponHandleColliders.emplace_back(&c); };
    // Out of the fist toward the thumb: the grip hangs below the barrel.
    rest(b.box("Grip", 0.0f, {0.035f, 0.05f, 0.1f}, w.grip, {0, -0.05f, 0}));
    switch (w.shape) {
    case Shape::Pistol:
        rest(b.box("Slide", 0.5f * L - 0.04f, {0.04f, 0.045f, L}, w.head, {0, 0.01f, 0}));
        break;
    case Shape::Burst:
        rest(b.box("Body", 0.5f * L - 0.1f, {0.05f, 0.06f, L}, w.head, {0, 0.01f, 0}));
        b.box("Magazine", 0.12f, {0.03f, 0.12f, 0.05f}, w.grip, {0, -0.06f, 0});
        break;
    case Shape::Blaster:
        rest(b.rod("Barrel", 0.5f * L - 0.06f, 0.045f, L, w.head));
        b.box("Tank", 0.05f, {0.09f, 0.09f, 0.16f}, w.grip, {0, 0.07f, 0});
        break;
    default:
        break;
    }
    const float muzzle = L - 0.04f + 0.03f;
    a.shootPoint = &b.point("Shoot_Point", muzzle, {0, 0.01f, 0});
    a.shellPoint = &b.point("Shell_Point", 0.05f, {0.04f, 0.05f, 0});
    a.attackPoint = &b.point("Attack_Point", 0.5f * L);
    if (w.shooting.fire == WeaponCatalog::Fire::Continuous) {
        SceneObject& zone = b.piece("Flame", muzzle + 0.5f * kFlameReach);
        zone.tag = "Bullet";
        auto& c = zone.addComponent<CapsuleCollider>();
        c.isTrigger = true;
        c.radius = kFlameRadius;
        c.height = kFlameReach;
        c.direction = 2;
        // The jet starts at the muzzle and comes and goes with the zone.
        SceneObject& jet = zone.createChild("Jet");
        jet.layer = zone.layer;
        jet.transform().setLocalPosition({0, 0, -0.5f * kFlameReach});
        auto& fire = jet.addComponent<ParticleEmitter>();
        fire.shape = ParticleEmitter::Shape::Cone;
        fire.coneAngle = 8;
        fire.rateOverTime = 120;
        fire.lifetime = {0.25f, 0.4f};
        fire.speed = {6, 8};
        fire.size = {0.08f, 0.2f};
        fire.startColor = {1, 0.6f, 0.1f, 1};
        fire.startColorAlt = {1, 0.3f, 0.05f, 1};
        fire.additive = true;
        fire.sizeOverLife = {0.6f, 2.0f};
        a.bullet = &zone.addComponent<Bullet>();
        zone.setActive(false);
    }
}

void build(SceneObject& root, const WeaponCatalog::Weapon& w) {
    defineGameLayers(root.engine());
    const int layer = GameLayers::kObjects;
    root.name = w.name;
    root.layer = layer;
    auto& body = root.addComponent<RigidBody>();
    body.setMass(w.mass);
    // Swung and thrown fast, and small: swept by the engine.
    body.collisionDetection = CollisionDetection::Continuous;
    body.angularDrag = 0.5f;
    // Its mass is that of the weapon lying loose, on its whole-length rest
    // shapes: held, those go and the striking part comes and goes with each
    // swing, and a mass that followed them would jump along the weapon (a
    // spear's to its point) and whip it round in the hand.
    body.keepsMassDistribution = true;

    SceneObject& model = root.createChild("Model");
    model.layer = layer;
    model.transform().setLocalRotation(euler(w.gun ? kGunTilt : kMeleeTilt, 0, 0));
    Builder b{model, layer};

    auto& a = root.addComponent<BK_WeaponAttributes>();
    a.weaponPhysics = &body;
    a.attackForce = w.attackForce;
    a.hitCount = w.hitCount;
    a.impactRequiredDamage = w.hitSpeed;
    a.headHitDamage = w.hit.head;
    a.bodyHitDamage = w.hit.body;
    a.limbHitDamage = w.hit.limb;
    a.isBlade = w.blade;
    a.canPierce = w.pierce;
    a.pierceForceRequired = w.pierceSpeed;
    a.breakForceRequired = w.breakForce;
    a.piercePlayerParticle = WeaponEffects::piercePlayer();
    a.pierceObjectParticle = WeaponEffects::pierceObject();
    a.destoryParticle = WeaponEffects::destroyed();
    const SoundBank& bank = SoundBank::standard();
    a.attackSounds = bank.variants(w.sounds.attack);
    if (w.gun) {
        const WeaponCatalog::Gun& g = w.shooting;
        a.isGun = true;
        a.burst = g.fire == WeaponCatalog::Fire::Burst;
        a.isDiferentGun = g.fire == WeaponCatalog::Fire::Continuous;
        a.fireRate = g.fireRate;
        a.recoilForce = g.recoil;
        a.hitForce = g.hitForce;
        a.headShotDamage = g.shot.head;
        a.bodyShotDamage = g.shot.body;
        a.limbShotDamage = g.shot.limb;
        a.duration = g.duration;
        a.shell = WeaponTemplate::shell();
        a.muzzleParticle = WeaponEffects::muzzleFlash();
        a.hitPlayerParticle = WeaponEffects::hitPlayer();
        a.hitObjectParticle = WeaponEffects::hitObject();
        a.headShotParticle = WeaponEffects::headShot();
        a.gunSounds = bank.variants(w.sounds.gun);
        a.bulletHitPlayerSound = bank.variants(w.sounds.hitPlayer).front();
        a.bulletHitObjectSound = bank.variants(w.sounds.hitObject).front();
        if (!w.sounds.loop.empty()) a.diffrentGunSound = bank.variants(w.sounds.loop).front();
        gun(b, a, w);
    } else {
        melee(b, a, w);
    }
    root.addComponent<BK_ObjectOutOfBound>().resetParticle = WeaponEffects::reset();
}

} // namespace

Template WeaponTemplate::make(const WeaponCatalog::Weapon& w) {
    return [w](SceneObject& root) { build(root, w); };
}

Template WeaponTemplate::make(std::string_view name) {
    const WeaponCatalog::Weapon* w = WeaponCatalog::assets().find(name);
    if (!w)
        throw std::runtime_error("no weapon named \"" + std::string(name) +
                                 "\" in assets/weapons.json");
    return make(*w);
}

std::vector<Template> WeaponTemplate::all() {
    std::vector<Template> out;
    for (const WeaponCatalog::Weapon& w : WeaponCatalog::assets().weapons) out.push_back(make(w));
    return out;
}

Template WeaponTemplate::shell() {
    return [](SceneObject& o) {
        defineGameLayers(o.engine());
        // Shells bounce off the level and each other, never off a fighter:
        // a case flying out of a gun is no blow.
        PhysicsWorld& world = PhysicsWorld::of(o.engine());
        world.setLayerCollision(GameLayers::kShells, GameLayers::kBrawlkin, false);
        world.setLayerCollision(GameLayers::kShells, GameLayers::kBrawlkinOther, false);
        o.name = "Shell";
        o.layer = GameLayers::kShells;
        const float r = 0.008f, h = 0.035f;
        SceneObject& v = o.createChild("Mesh");
        v.layer = o.layer;
        v.addComponent<MeshRenderer>(Mesh::cylinder(v.engine(), r, h),
                                     Material::ofColor({0.85f, 0.65f, 0.2f}, 0.6f));
        auto& c = o.addComponent<CapsuleCollider>();
        c.radius = r;
        c.height = h;
        // The case's own throw (BK_Shell) is an impulse of about 5 N·s: at
        // this mass it leaves the gun at a few metres per second.
        auto& body = o.addComponent<RigidBody>();
        body.setMass(1);
        body.collisionDetection = CollisionDetection::Continuous;
        auto& src = o.addComponent<AudioSource>();
        auto& s = o.addComponent<BK_Shell>();
        s.shellPhysics = &body;
        s.shellAudioSource = &src;
        s.shellSounds = SoundBank::standard().variants("clink");
    };
}

} // namespace bk
