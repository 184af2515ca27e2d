/*
 * Runs four weapon trials in the lab: picking up, cutting, piercing and shooting. Each sets up a
 * floor, sky and camera, spawns the fighters it needs and lays a weapon loose under a container,
 * then lets ScenarioRun advance the simulation. A callback given to advance() steps the watchers
 * and, where times are needed, adds fixedDeltaTime to a local clock, so a stretch advanced without
 * one goes unwatched. Moments such as the pick-up are latched when first seen, with -1 meaning not
 * yet. At the end the figures go into the report, followed by the pass or fail checks.
 */
#include "app/lab/scenarios/WeaponScenarios.h"

#include <algorithm>
#include <string>

#include "app/lab/FightSoundness.h"
#include "app/lab/ScenarioRun.h"
#include "app/lab/WeaponWatch.h"
#include "app/lab/scenarios/LabStage.h"
#include "content/WeaponTemplate.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// The camera comes back not yet aimed; the scenarios place it with look().
Camera& stage(Engine& engine) {
    makeLabFloor(engine, 60, {0.6f, 0.64f, 0.58f});
    makeLabSky(engine, 25);
    return makeLabCamera(engine, 40);
}

void look(Camera& cam, const Vec3& at, const Vec3& from) {
    // The position has to be set first, because lookAt() turns the camera from where it stands.
    cam.transform().setPosition(from);
    cam.lookAt(at);
}

// A weapon of the file, loose, lying at a point, under the container given.
SceneObject& lay(Engine& engine, const char* name, const Vec3& at, const Quat& q,
                 Transform* container) {
    SceneObject& w = engine.instantiate(WeaponTemplate::make(name), at, q, container);
    // Parenting alone does not tell the weapon where it belongs. The pierce run relies on this
    // field's container being the parent again once the spear has torn out.
    w.getComponent<BK_WeaponAttributes>()->weaponContainer = container;
    return w;
}

// The fighter picks the weapon up at once, as a starting weapon is, and holds
// it after a frame.
BK_WeaponAttributes& arm(ScenarioRun& run, BK_Dependencies& f, SceneObject& weapon) {
    // The weapon must be in the candidate list before EquipWeaponNow() is called, as that call is
    // not told which weapon to take.
    f.weapons->weapons.emplace_back(&weapon);
    f.weapons->EquipWeaponNow();
    // This tenth of a second has no callback, so the watchers do not see the weapon jump into the
    // hand. It also counts toward the scenario's total time.
    run.advance(0.1);
    return *weapon.getComponent<BK_WeaponAttributes>();
}

// The hand holding it: -1 when none.
int handOf(const BK_Weapons& w, const BK_WeaponAttributes& a) {
    // The argument picks the hand, false for left and true for right. Addresses are compared, so
    // another weapon of the same kind in that hand does not count.
    if (w.heldWeapon(false) == &a) return 0;
    if (w.heldWeapon(true) == &a) return 1;
    return -1;
}

const char* handName(int hand) {
    return hand == 0 ? "left" : hand == 1 ? "right" : "none";
}

// Fighter a faces b gap apart along x with a weapon of the file lying at its
// side, under a weapon container; both watched.
struct ArmedPair {
    BK_Dependencies& a;
    BK_Dependencies& b;
    SceneObject& weapon;
    WeaponWatch watch;
    FightSoundness fight;

    // A gap of 1.1 puts the fighters at x = -0.55 and 0.55, with the weapon beside the first at z
    // = 1. Only the first is armed, so only its weapons are watched, while the soundness of both
    // bodies is.
    ArmedPair(Engine& engine, float gap, const char* armed, const char* other,
              const char* weaponName)
        : a(spawnLabFighter(engine, 0, {-gap / 2, 0, 0}, armed, Steer::Hands)),
          b(spawnLabFighter(engine, 1, {gap / 2, 0, 0}, other, Steer::Hands)),
          weapon(lay(engine, weaponName, {-gap / 2, 0.6f, 1}, kIdentity,
                     &engine.createObject("Weapon_Container").transform())) {
        trackEachOther(a, b);
        watch.watch(a);
        fight.watch(a);
        fight.watch(b);
    }
    void step() {
        watch.step();
        fight.step();
    }
};

} // namespace

void runEquipScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    Camera& cam = stage(engine);
    const char* kind = "Sword";
    BK_Dependencies& a = spawnLabFighter(engine, 0, {0, 0, 0}, "Walker", Steer::Opponent);
    BK_Dependencies& b = spawnLabFighter(engine, 1, {0, 0, 9}, "Target", Steer::Hands);
    trackEachOther(a, b);
    SceneObject& container = engine.createObject("Weapon_Container");
    // The weapon lies halfway along the 9 m between the two fighters, so walking toward the
    // opponent leads past it.
    SceneObject& w = lay(engine, kind, {0, 0.6f, 4.5f}, euler(0, 90, 0), &container.transform());
    // The weapon is a candidate from the start, but EquipWeaponNow() is not called here: the
    // fighter has to come and take it by its own behaviour.
    a.weapons->weapons.emplace_back(&w);
    a.inputs->setWantsToCloseIn(true);
    WeaponWatch watch;
    watch.watch(a);
    watch.watchLoose(w);
    FightSoundness fight;
    fight.watch(a);
    look(cam, {0, 1, 3}, {6, 2.5f, 3});

    double t = 0, equipped = -1;
    float distanceAtPickUp = 0;
    run.advance(run.seconds(), [&] {
        t += engine.time.fixedDeltaTime;
        watch.step();
        fight.step();
        auto* attrs = w.getComponent<BK_WeaponAttributes>();
        // Zero doubles as "not measured yet", so the distance is taken in the first step that
        // shows the attachment pending and then kept. The component is fetched anew each step and
        // tested before use.
        if (distanceAtPickUp == 0 && attrs && attrs->attachPending)
            distanceAtPickUp =
                glm::distance(a.player->rootPhysics->position(), w.transform().position());
        // This latches the first assignment to either hand and is not undone if the weapon is
        // dropped later.
        if (equipped < 0 && (a.weapons->weaponAssignedLeft || a.weapons->weaponAssignedRight))
            equipped = t;
    });
    LabReport& r = run.report();
    auto* attrs = w.getComponent<BK_WeaponAttributes>();
    // The hand is looked up again after the run, so a weapon that was taken and then lost passes
    // the first check below but fails the second.
    int hand = attrs ? handOf(*a.weapons, *attrs) : -1;
    r.value("seconds_to_equip", equipped, 2);
    r.text("hand", handName(hand));
    r.value("root_to_weapon_at_pick_up_m", distanceAtPickUp, 2);
    r.flag("held_at_end", hand >= 0);
    r.flag("left_candidates", a.weapons->weapons.empty());
    watch.report(r);
    fight.report(r);
    r.check(equipped >= 0, "the fighter never picked the weapon up");
    r.check(hand >= 0, "the weapon is not in a hand at the end");
    watch.check(r);
    fight.check(r);
}

void runSwingScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    Camera& cam = stage(engine);
    const double hold = run.numberFlag("hold", 0.8);
    const float gap = float(run.numberFlag("gap", 1.1));
    ArmedPair pair(engine, gap, "Swordsman", "Struck", "Sword");
    BK_Dependencies &a = pair.a, &b = pair.b;
    SceneObject& sword = pair.weapon;
    look(cam, {0, 1.1f, 0}, {0, 1.6f, 3.5f});
    run.advance(0.8);
    // The sword is equipped only after 0.8 s, which gives both fighters time to settle on their
    // feet.
    BK_WeaponAttributes& w = arm(run, a, sword);
    const int hand = handOf(*a.weapons, w);
    // The struck fighter holds its arms out in front: the blade meets them.
    b.inputs->mouseLeft_input = b.inputs->mouseRight_input = true;
    // Half a second for the arms to come up before the swing. Health and cuts are read only after
    // it, so that nothing from the set-up is counted as the blow's doing.
    run.advance(0.5, [&] { pair.step(); });
    const float hp = b.health->playerHealth;
    const int cutsBefore = b.dismember->cutsAsked();
    // A reference to the input of the hand that holds the sword, so pressing and releasing below
    // act on the same one. With no hand (-1) it falls to the left, and the check on the hand fails
    // the run.
    bool& input = hand == 1 ? a.inputs->keyPunchRight_Input : a.inputs->keyPunchLeft_Input;
    input = true;
    run.advance(hold, [&] { pair.step(); });
    input = false;
    // The 1.4 s already spent are 0.8 settling, 0.1 arming and 0.5 raising the arms. A run of 4 s
    // with the default hold of 0.8 leaves 1.8 s for the follow-through.
    run.advance(run.seconds() - 1.4 - hold, [&] { pair.step(); });
    LabReport& r = run.report();
    const int cuts = b.dismember->cutsAsked() - cutsBefore;
    std::string parts;
    // Indexed by the value of BK_Dismemberment::Cut, so the order has to follow that enum and
    // there must be a name for each of its kCutCount values.
    const char* names[] = {"body_lower", "body_upper", "head",       "arm_left",
                           "arm_right",  "hand_left",  "hand_right", "leg_left",
                           "leg_right",  "foot_left",  "foot_right"};
    for (int c = 0; c < BK_Dismemberment::kCutCount; ++c)
        if (b.dismember->cutsAsked(BK_Dismemberment::Cut(c)) > 0) {
            if (!parts.empty()) parts += ',';
            parts += names[c];
        }
    // The speed a cut is judged by: the blade's against the part it meets,
    // as the contact began. The blade's own top speed is no figure of the
    // swing: it comes as the arm's drives take the arm back after the
    // strike, when the blade's edge is no longer solid.
    const float met = pair.watch.fastestContact();
    r.text("hand", handName(hand));
    r.flag("blade_met", met > 0);
    r.value("blade_speed_mps", met, 1);
    r.value("cut_speed_mps", w.impactRequiredDamage, 1);
    r.flag("severed", cuts > 0);
    r.text("severed_parts", parts.empty() ? "none" : parts);
    r.value("damage", hp - b.health->playerHealth, 1);
    pair.watch.report(r);
    pair.fight.report(r);
    r.check(hand >= 0, "the sword was not picked up");
    // The two outcomes exclude each other: once a cut was asked for, health must be exactly what
    // it was before the swing.
    r.check(hp - b.health->playerHealth == 0 || cuts == 0, "a cutting blade also dealt damage");
    // A press shorter than 0.5 s is not held to this, so a brief tap may end without a cut and
    // still pass.
    if (hold >= 0.5) r.check(cuts > 0, "a full swing of the blade severed nothing");
    // Together with the check after next, this ties cutting to speed both ways: at or above
    // impactRequiredDamage there must be a cut, below it there must be none. A blade that met
    // nothing has a speed of 0 and falls under the second rule.
    r.check(met < w.impactRequiredDamage || cuts > 0,
            "the blade met the arms fast and cut nothing");
    r.check(met >= w.impactRequiredDamage || cuts == 0, "a slow blade severed a part");
    pair.watch.check(r);
    pair.fight.check(r);
}

namespace {

// A loose spear flies point first into the body at 12 m/s; once pinned it is
// left alone for a second, then pulled back ever harder until it tears out.
struct PierceRun {
    bool pierced = false;
    double pinnedAt = -1, tornAt = -1;
    bool backInContainer = false;
};

PierceRun throwSpear(ScenarioRun& run, RigidBody& target, const Vec3& from, Transform& container,
                     WeaponWatch& watch) {
    Engine& engine = run.engine();
    Vec3 to = target.worldCenterOfMass();
    Vec3 dir = glm::normalize(to - from);
    // The spear's point leads: it is built along its model's +z, tilted down.
    Quat q = lookRotation(dir, kUp) * glm::inverse(euler(30, 0, 0));
    SceneObject& spear = lay(engine, "Spear", from, q, &container);
    watch.watchLoose(spear);
    auto& a = *spear.getComponent<BK_WeaponAttributes>();
    a.weaponPhysics->setVelocity(12.0f * dir);
    // Without gravity the spear flies straight along dir to the centre of mass it was aimed at.
    // Gravity returns once it is pinned, so its weight hangs from the wound.
    a.weaponPhysics->setUseGravity(false);
    PierceRun out;
    double t = 0;
    const double dt = engine.time.fixedDeltaTime;
    // The 3 s cover the flight, the second of rest and the pull. A spear that misses or holds on
    // to the end leaves tornAt at -1.
    run.advance(3.0, [&] {
        t += dt;
        watch.step();
        if (a.pierced && out.pinnedAt < 0) {
            out.pierced = true;
            out.pinnedAt = t;
            a.weaponPhysics->setUseGravity(true);
        }
        if (out.pinnedAt >= 0 && out.tornAt < 0) {
            // The pin counts as torn in the first step that finds pierced false again, and the
            // parent is compared in that same step, so the weapon must already be back under its
            // container by then.
            if (!a.pierced) {
                out.tornAt = t;
                out.backInContainer = spear.transform().parent() == &container;
            } else if (t - out.pinnedAt > 1.0) {
                // A pull that grows by 2000 N a second.
                float pull = 2000.0f * float(t - out.pinnedAt - 1.0);
                a.weaponPhysics->addForce(-dir * pull);
            }
        }
    });
    return out;
}

} // namespace

void runPierceScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    Camera& cam = stage(engine);
    BK_Dependencies& f = spawnLabFighter(engine, 1, {0, 0, 0}, "Pinned", Steer::Hands);
    SceneObject& container = engine.createObject("Weapon_Container");
    SceneObject& crate = engine.createObject("Crate");
    crate.layer = crate.engine().layers.nameToLayer("Objects");
    crate.transform().setPosition({4, 0.4f, 0});
    crate.addComponent<BoxCollider>().size = Vec3(0.8f);
    crate.addComponent<RigidBody>().setMass(30);
    crate.addComponent<MeshRenderer>(Mesh::box(crate.engine(), Vec3(0.8f)),
                                     Material::ofColor({0.55f, 0.4f, 0.25f}, 0.05f));
    WeaponWatch watch;
    look(cam, {2, 0.9f, 0}, {2, 2, 6});
    // The fighter and the crate come to rest first, because throwSpear() reads its target's centre
    // of mass once and does not correct the aim in flight.
    run.advance(1.0);
    PierceRun body = throwSpear(run, *f.player->bodyUpperPhysics, {-1.6f, 1.3f, 0},
                                container.transform(), watch);
    // The second throw starts after the first one's full 3 s and shares its watch, so the depth
    // reported covers both spears.
    PierceRun box = throwSpear(run, *crate.getComponent<RigidBody>(), {4, 0.7f, -1.6f},
                               container.transform(), watch);
    LabReport& r = run.report();
    auto report = [&r](const char* what, const PierceRun& p) {
        std::string k(what);
        r.flag(k + "_pierced", p.pierced);
        // Time pinned is the difference of two moments on the throw's own clock: pinned at 0.2 and
        // torn at 1.9 gives 1.7. A spear that never came out is reported as -1.
        r.value(k + "_seconds_pinned", p.tornAt >= 0 ? p.tornAt - p.pinnedAt : -1, 2);
        r.flag(k + "_back_in_container", p.backInContainer);
    };
    report("fighter", body);
    report("crate", box);
    r.flag("pierced", body.pierced && box.pierced);
    r.value("seconds_pinned", std::min(body.tornAt - body.pinnedAt, box.tornAt - box.pinnedAt), 2);
    r.value("deepest_weapon_m", watch.deepest(), 4);
    for (const auto& [name, p] : {std::pair{"fighter", body}, std::pair{"crate", box}}) {
        std::string n(name);
        r.check(p.pierced, "the spear did not pin itself into the " + n);
        // A spear still stuck passes here, since the next check already reports it; this one is
        // about pins that give way before the pull has begun.
        r.check(p.tornAt < 0 || p.tornAt - p.pinnedAt >= 0.3,
                "the spear came out of the " + n + " within 0.3 s");
        r.check(p.tornAt >= 0, "pulling did not tear the spear out of the " + n);
        r.check(p.backInContainer, "the torn-out spear is not back in the weapon container");
    }
}

void runShootScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    Camera& cam = stage(engine);
    const float gap = float(run.numberFlag("gap", 4));
    ArmedPair pair(engine, gap, "Shooter", "Target", "Pistol");
    BK_Dependencies &a = pair.a, &b = pair.b;
    SceneObject& pistol = pair.weapon;
    look(cam, {0, 1.1f, 0}, {0, 1.8f, 6});
    run.advance(0.8);
    BK_WeaponAttributes& gun = arm(run, a, pistol);
    const int hand = handOf(*a.weapons, gun);
    const float hp = b.health->playerHealth;
    const float hitsBefore = gun.hitCount;
    // The trigger is the mouse input of the hand holding the gun, not the punch key that swings
    // the sword.
    bool& trigger = hand == 1 ? a.inputs->mouseRight_input : a.inputs->mouseLeft_input;
    trigger = true;
    long shots = 0;
    bool locked = false;
    double t = 0, spentAt = -1, firstShot = -1, lastShot = 0;
    // A handle can be asked whether the gun still exists, which the plain reference cannot. The
    // gun may go away during the run, so the loop reads it only through the handle.
    Handle<BK_WeaponAttributes> held(&gun);
    float hitsLeft = hitsBefore;
    run.advance(3.0, [&] {
        t += engine.time.fixedDeltaTime;
        pair.step();
        bool l = a.weapons->shotLocked(hand == 1);
        // A shot is counted when the lock goes from open to shut, not for each step it stays shut:
        // open, shut, shut, open, shut makes two.
        if (l && !locked) {
            ++shots;
            if (firstShot < 0) firstShot = t;
            lastShot = t;
        }
        locked = l;
        // Shots are still counted after the gun is spent, but its hit count is no longer read.
        if (spentAt >= 0) return;
        if (held) hitsLeft = held->hitCount;
        // Either sign will do, the gun being destroyed or merely disabled.
        if (!held || !held->enabled()) spentAt = t;
    });
    trigger = false;
    const bool spent = spentAt >= 0;
    LabReport& r = run.report();
    r.text("hand", handName(hand));
    r.count("shots", shots);
    // Each hit costs one; the gun is gone in the frame of its last one.
    r.count("hits", long(spent ? hitsBefore : hitsBefore - hitsLeft));
    // The rate comes from the gaps between shots: 4 shots from 0.5 to 2.0 s are 3 gaps in 1.5 s,
    // so 2 a second. A single shot has no gap and gives 0.
    r.value("shots_per_second", shots > 1 ? double(shots - 1) / (lastShot - firstShot) : 0, 2);
    r.value("damage", hp - b.health->playerHealth, 1);
    r.flag("spent", spent);
    r.value("seconds_to_spent", spentAt, 2);
    pair.watch.report(r);
    pair.fight.report(r);
    r.check(hand >= 0, "the pistol was not picked up");
    r.check(shots > 0, "the pistol never fired");
    r.check(spent, "the pistol was not spent by three hits");
    pair.watch.check(r);
}

} // namespace bk
