#include "app/lab/scenarios/CombatScenarios.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/lab/FightSoundness.h"
#include "app/lab/ScenarioRun.h"
#include "app/lab/WeaponWatch.h"
#include "app/lab/scenarios/LabInputs.h"
#include "app/lab/scenarios/LabStage.h"
#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "content/WeaponTemplate.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "game/WeaponSpawner.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// One charged blow: who struck, how fast the two parts met, what was struck.
struct Hit {
    int striker;
    float speed;
    std::string struck;
    std::string by; // the striker's part that landed it
};

// The least contact speed that severs a part of this fighter.
float severSpeed(const BK_Dependencies& f) {
    return f.dismember->dismemberRequiredForce;
}

// Watches both fighters' parts. A contact whose processing cost the other
// fighter hit points is a landed hit; its speed is that contact's. Each part's
// impact detector runs just before the probe on the same object, so a drop in
// the other fighter's hit points seen here was caused by this contact.
struct HitLog {
    BK_Dependencies* fighters[2] = {nullptr, nullptr};
    float lastHp[2] = {0, 0};
    std::vector<Hit> hits;
    // Every foreign contact between the two, whatever it cost.
    float fastestContact = 0;
    // Contacts between the two at or above the lower of their sever speeds,
    // each counted once: the parts that met that hard are cut off.
    long atSever = 0;

    int indexOf(const Transform& t) const {
        for (int i = 0; i < 2; ++i)
            if (fighters[i] && &t.root() == &fighters[i]->transform()) return i;
        return -1;
    }
    void sync() {
        for (int i = 0; i < 2; ++i) lastHp[i] = fighters[i]->health->playerHealth;
    }
    // Takes a as fighter 0 and b as fighter 1 and probes every part of both.
    void watch(BK_Dependencies& a, BK_Dependencies& b);
};

class HitProbe : public Component {
public:
    HitLog* log = nullptr;
    void onContactBegin(const Collision& c) override {
        SceneObject* other = c.object.get();
        if (!other) return;
        int me = log->indexOf(transform()), them = log->indexOf(other->transform());
        if (me < 0 || them < 0 || me == them) return;
        float s = glm::length(c.relativeVelocity);
        log->fastestContact = std::max(log->fastestContact, s);
        // Both sides hear of each contact; the first fighter's side counts it.
        if (me == 0 && s >= std::min(severSpeed(*log->fighters[0]), severSpeed(*log->fighters[1])))
            ++log->atSever;
        float hp = log->fighters[them]->health->playerHealth;
        if (hp < log->lastHp[them]) log->hits.push_back({me, s, other->name, object().name});
        log->sync();
    }
};

// A kick lands with the shoe's toe cap as often as with the foot.
void probe(HitLog& log, BK_Dependencies& f) {
    for (RigidBody* b : FightSoundness::partsOf(f)) b->object().addComponent<HitProbe>().log = &log;
}

void HitLog::watch(BK_Dependencies& a, BK_Dependencies& b) {
    fighters[0] = &a;
    fighters[1] = &b;
    probe(*this, a);
    probe(*this, b);
}

// Flat ground with its top at y = 0, a sun and a camera from the side.
Camera& buildStage(Engine& engine) {
    // Wide enough that a minute of fighting, which drifts, stays on it.
    makeLabFloor(engine, 200, {0.6f, 0.64f, 0.58f});
    makeLabSky(engine, 25);
    return makeLabCamera(engine, 40);
}

// Looks at the pair's middle from `distance` away along `side`.
void frame(Camera& cam, const Vec3& a, const Vec3& b, float distance, const Vec3& side = kForward) {
    Vec3 mid = 0.5f * (a + b);
    mid.y = 1.1f;
    cam.transform().setPosition(mid + Vec3(0, 0.4f, 0) + side * distance);
    cam.lookAt(mid);
}

// The lowest point of any part's body origin and whether every part is
// finite. A part cut off is the fighter's no longer: a head that rolls off
// the floor's edge and falls is not a fighter inside the ground.
struct Soundness {
    float lowest = 1e9f;
    std::string lowestPart;
    bool nonfinite = false;
    void watch(const BK_Dependencies& f) {
        const BK_Player& p = *f.player;
        const BK_Dismemberment* cut = f.dismember.get();
        for (const RigidBody* b :
             {p.rootPhysics.get(), p.bodyLowerPhysics.get(), p.bodyUpperPhysics.get(),
              p.headPhysics.get(), p.handLeftPhysics.get(), p.handRightPhysics.get(),
              p.footLeftPhysics.get(), p.footRightPhysics.get()}) {
            Vec3 x = b->worldCenterOfMass();
            if (!isFinite(x) || !isFinite(b->velocity())) nonfinite = true;
            if (cut && cut->cutOff(b->transform())) continue;
            if (x.y < lowest) {
                lowest = x.y;
                lowestPart = b->object().name;
            }
        }
    }
};

const char* reactionOf(const BK_Dependencies& struck, bool reacted) {
    if (struck.state->isKnockedOut) return "knockout";
    return reacted ? "hit" : "none";
}

// The gap over the ground, root to root, from which fighters raise their
// strikes in play: the template's striking distance (1.15 m, root to the
// target's head) across the 0.54 m between a pelvis and a neck.
constexpr double kStrikeGap = 1.0;

// Striker a faces struck b kStrikeGap away; a holds the strike input for
// --hold s (full wind-up: 0.8 s, the longest the automatic strikes hold),
// releases it and both stand for the rest of the run. A punch is wound up
// while walking in, as fighters raise their strikes at this gap and close
// in while they hold them (a kick stops the walk). The blow is the first that
// the striking limb lands, from the wind-up on: a raised knee that meets the
// other fighter is the kick landing.
void runStrike(ScenarioRun& run, bool kick) {
    Engine& engine = run.engine();
    Camera& cam = buildStage(engine);
    const float gap = static_cast<float>(run.numberFlag("gap", kStrikeGap));
    const double hold = run.numberFlag("hold", 0.8);
    BK_Dependencies& a = spawnLabFighter(engine, 0, {-gap / 2, 0, 0}, "Striker", Steer::Hands);
    BK_Dependencies& b = spawnLabFighter(engine, 1, {gap / 2, 0, 0}, "Struck", Steer::Hands);
    trackEachOther(a, b);
    HitLog log;
    log.watch(a, b);
    // The striking arm or leg stays on however hard it is thrown.
    FightSoundness fight;
    fight.watch(a);
    fight.watch(b);
    frame(cam, a.player->rootPhysics->position(), b.player->rootPhysics->position(), 3.2f);

    run.advance(1.0);
    log.sync();
    const float hpBefore = b.health->playerHealth;
    const Vec3 impactBefore = b.state->impactDir;
    bool reacted = false, knocked = false;
    auto watchStruck = [&] {
        knocked = knocked || b.state->isKnockedOut;
        reacted = reacted || b.state->impactDir != impactBefore;
    };
    bool& input = kick ? a.inputs->keyKickLeft_Input : a.inputs->keyPunchLeft_Input;
    RigidBody& limb = kick ? *a.player->footLeftPhysics : *a.player->handLeftPhysics;
    input = true;
    // The stick toward the struck fighter: the player's camera offset sets
    // which way the stick's right runs over the ground.
    if (!kick) a.inputs->key_Inputs = {a.playerCamera->offset < 0 ? -1.0f : 1.0f, 0};
    float ramp = 0;
    run.advance(hold, [&] {
        fight.step();
        watchStruck();
        ramp = kick ? a.controller->kickRamp(false) : a.controller->punchRamp(false);
    });
    input = false;
    a.inputs->key_Inputs = {0, 0};
    const bool trace = run.options().extra.count("trace") > 0;
    if (trace) {
        Vec3 x = limb.position(), h = b.player->headPhysics->position();
        Vec3 sh = a.player->armLeftPhysics->position();
        std::fprintf(
            stderr,
            "release fist=(%.2f %.2f %.2f) shoulder=(%.2f %.2f %.2f) head=(%.2f %.2f %.2f)\n", x.x,
            x.y, x.z, sh.x, sh.y, sh.z, h.x, h.y, h.z);
    }
    float fastestLimb = 0;
    Soundness sound;
    int traced = 0;
    run.advance(run.seconds() - 1.0 - hold, [&] {
        if (trace && traced++ < 16) {
            const BK_Player& p = *a.player;
            RigidBody& arm = kick ? *p.legLeftPhysics : *p.armLeftPhysics;
            const ConfigurableJoint& j = kick ? *p.footLeftJoint : *p.handLeftJoint;
            Vec3 gap = limb.transform().transformPoint(j.anchor) -
                       arm.transform().transformPoint(j.connectedAnchor);
            Vec3 v = limb.velocity(), x = limb.position();
            std::fprintf(stderr,
                         "step %2d limb v=(%6.1f %6.1f %6.1f)|%5.1f x=(%5.2f %5.2f %5.2f) "
                         "arm|v|=%5.1f socket=%.2f rootA|v|=%4.1f rootB|v|=%4.1f headB|v|=%4.1f "
                         "hits=%zu\n",
                         traced, v.x, v.y, v.z, glm::length(v), x.x, x.y, x.z,
                         glm::length(arm.velocity()), glm::length(gap),
                         glm::length(p.rootPhysics->velocity()),
                         glm::length(b.player->rootPhysics->velocity()),
                         glm::length(b.player->headPhysics->velocity()), log.hits.size());
        }
        fight.step();
        fastestLimb = std::max(fastestLimb, glm::length(limb.velocity()));
        watchStruck();
        sound.watch(a);
        sound.watch(b);
    });

    LabReport& r = run.report();
    if (trace)
        for (const Hit& h : log.hits)
            std::fprintf(stderr, "hit striker=%d by=%s struck=%s speed=%.1f\n", h.striker,
                         h.by.c_str(), h.struck.c_str(), h.speed);
    // The striking limb: the hand and forearm, or the thigh, the shin and shoe and its toe cap.
    std::vector<std::string> striking{limb.object().name};
    if (kick) {
        striking.push_back(a.player->legLeftPhysics->object().name);
        if (a.controller->leftShoe) striking.push_back(a.controller->leftShoe->object().name);
    }
    const Hit* hit = nullptr;
    for (const Hit& h : log.hits)
        if (h.striker == 0 && std::find(striking.begin(), striking.end(), h.by) != striking.end()) {
            hit = &h;
            break;
        }
    r.value("ramp", ramp, 1);
    r.value("fastest_limb_mps", fastestLimb, 1);
    r.value("fastest_contact_mps", log.fastestContact, 1);
    r.value("contact_speed", hit ? hit->speed : 0, 1);
    r.text("struck_part", hit ? hit->struck : "none");
    r.text("striking_part", hit ? hit->by : "none");
    r.value("damage", hpBefore - b.health->playerHealth, 1);
    r.text("reaction", knocked ? "knockout" : reactionOf(b, reacted));
    r.flag("striker_lost_hp", a.health->playerHealth < 100);
    r.flag("nonfinite", sound.nonfinite);
    r.value("lowest_part_m", sound.lowest, 3);
    r.value("sever_speed_mps", severSpeed(b), 1);
    fight.report(r);
    fight.check(r);
    r.check(!sound.nonfinite, "a body went non-finite");
    r.check(hit != nullptr, kick ? "the kick did not land" : "the punch did not land");
    if (hit) {
        r.check(knocked || reacted, "the struck fighter did not react to the blow");
        // A bare blow that lands this fast would cut the struck part off.
        r.check(hit->speed < severSpeed(b), "the blow landed at the sever speed");
    }
}

} // namespace

void runPunchScenario(ScenarioRun& run) {
    runStrike(run, false);
}

void runKickScenario(ScenarioRun& run) {
    runStrike(run, true);
}

namespace {

// The duel's weapons: each fighter starts with a random one of the file, as
// a stat set's starting weapon, picked up once it stands; a spawner drops
// more from above around the pair for as long as the duel lasts.
struct DuelArmoury {
    WeaponWatch watch;
    WeaponSpawner* spawner;
    Transform* dropZone;
    BK_Dependencies* fighters[2];
    bool equipped[2] = {false, false};

    DuelArmoury(Engine& engine, BK_Dependencies& a, BK_Dependencies& b) : fighters{&a, &b} {
        SceneObject& container = engine.createObject("Weapon_Container");
        std::vector<Template> all = WeaponTemplate::all();
        for (BK_Dependencies* f : fighters) {
            const Template& t = all[std::size_t(engine.random.range(0, int(all.size()) - 1))];
            SceneObject& w = engine.instantiate(t, {0, 50, 0}, kIdentity, &container.transform());
            w.getComponent<BK_WeaponAttributes>()->weaponContainer = &container.transform();
            f->weapons->weapons.emplace_back(&w);
            watch.watch(*f);
        }
        SceneObject& s = engine.createObject("Weapon_Spawner");
        dropZone = &s.createChild("Drop_Zone").transform();
        spawner = &s.addComponent<WeaponSpawner>();
        spawner->spawnPos = dropZone;
        spawner->weaponList = std::move(all);
        spawner->player = &a.object();
        spawner->enemy = &b.object();
    }
    void step() {
        // The drops follow the fight, which drifts.
        Vec3 mid = 0.5f * (fighters[0]->player->rootPhysics->position() +
                           fighters[1]->player->rootPhysics->position());
        dropZone->setPosition({mid.x, 0, 0});
        for (int i = 0; i < 2; ++i)
            if (!equipped[i] && fighters[i]->state->isGrounded) {
                fighters[i]->weapons->EquipWeaponNow();
                equipped[i] = true;
            }
        watch.step();
    }
};

} // namespace

void runDuelScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    Camera& cam = buildStage(engine);
    BK_Dependencies& a = spawnLabFighter(engine, 0, {-2, 0, 0}, "Fighter A", Steer::Opponent);
    BK_Dependencies& b = spawnLabFighter(engine, 1, {2, 0, 0}, "Fighter B", Steer::Opponent);
    trackEachOther(a, b);
    const bool armed = run.numberFlag("weapons", 0) != 0;
    std::unique_ptr<DuelArmoury> armoury;
    if (armed) armoury = std::make_unique<DuelArmoury>(engine, a, b);
    HitLog log;
    log.watch(a, b);
    log.sync();
    Soundness sound;
    FightSoundness fight;
    fight.watch(a);
    fight.watch(b);
    long knockouts = 0;
    bool wasOut[2] = {false, false};
    BK_Dependencies* both[2] = {&a, &b};
    long strikes[2] = {0, 0};
    bool striking[2] = {false, false};
    float closest = 1e9f;
    double fought = 0;
    auto step = [&] {
        fought += engine.time.fixedDeltaTime;
        closest = std::min(closest, glm::length(a.player->rootPhysics->position() -
                                                b.player->rootPhysics->position()));
        for (int i = 0; i < 2; ++i) {
            bool any = strikeHeld(*both[i]->inputs);
            if (any && !striking[i]) ++strikes[i];
            striking[i] = any;
            const BK_State& s = *both[i]->state;
            if (s.isKnockedOut && !wasOut[i] && s.isAlive) ++knockouts;
            wasOut[i] = s.isKnockedOut;
            sound.watch(*both[i]);
        }
        fight.step();
        log.sync();
        if (armoury) armoury->step();
        frame(cam, a.player->rootPhysics->position(), b.player->rootPhysics->position(), 5);
    };
    run.advance(run.seconds(), step);
    // A cut costs a blade no hit, so two blades can end the time with neither
    // spent and both fighters standing. Armed, the duel fights on until a
    // weapon leaves a hand, or a second after a fighter died (the dead let go
    // of what they held on the steps after), up to three times its length.
    if (armoury) {
        double deadFor = 0;
        while (fought < 3 * run.seconds() && armoury->watch.dropped() == 0 && deadFor < 1) {
            run.advance(engine.time.fixedDeltaTime, step);
            if (!a.state->isAlive || !b.state->isAlive) deadFor += engine.time.fixedDeltaTime;
        }
    }

    std::vector<float> speeds;
    long hits[2] = {0, 0};
    for (const Hit& h : log.hits) {
        ++hits[h.striker];
        speeds.push_back(h.speed);
    }
    std::sort(speeds.begin(), speeds.end());
    auto median = [&] {
        if (speeds.empty()) return 0.0f;
        std::size_t n = speeds.size();
        return n % 2 ? speeds[n / 2] : 0.5f * (speeds[n / 2 - 1] + speeds[n / 2]);
    };
    long over150 = std::count_if(speeds.begin(), speeds.end(), [](float s) { return s >= 150; });

    LabReport& r = run.report();
    r.value("seconds_fought", fought, 2);
    r.count("strikes_a", strikes[0]);
    r.count("strikes_b", strikes[1]);
    r.value("closest_gap_m", closest, 2);
    r.value("fastest_contact_mps", log.fastestContact, 1);
    r.count("hits_a", hits[0]);
    r.count("hits_b", hits[1]);
    r.value("contact_speed_min", speeds.empty() ? 0 : speeds.front(), 1);
    r.value("contact_speed_median", median(), 1);
    r.value("contact_speed_max", speeds.empty() ? 0 : speeds.back(), 1);
    r.count("hits_over_150", over150);
    r.count("hits_at_sever", log.atSever);
    r.count("parts_lost_a", a.dismember->partsLost());
    r.count("parts_lost_b", b.dismember->partsLost());
    r.count("knockouts", knockouts);
    r.value("hp_a", a.health->playerHealth, 1);
    r.value("hp_b", b.health->playerHealth, 1);
    r.text("dead", !a.state->isAlive && !b.state->isAlive ? "both"
                   : !a.state->isAlive                    ? "a"
                   : !b.state->isAlive                    ? "b"
                                                          : "none");
    // A fist can sink into the floor for a moment; what matters is where the
    // fighters are left.
    Soundness end;
    end.watch(a);
    end.watch(b);
    r.value("lowest_part_m", sound.lowest, 3);
    r.text("lowest_part", sound.lowestPart);
    r.value("end_lowest_part_m", end.lowest, 3);
    fight.report(r);
    r.flag("nonfinite", sound.nonfinite);
    r.check(!sound.nonfinite, "a body went non-finite");
    r.check(end.lowest > -0.05f, "a fighter ended up inside the ground");
    // Armed, a fighter may fight with its gun or blade alone.
    if (!armoury) r.check(hits[0] > 0 && hits[1] > 0, "a fighter landed no hit");
    fight.check(r);
    if (armoury) {
        armoury->watch.report(r);
        r.count("weapons_dropped_in", armoury->spawner->droppedIn());
        r.check(armoury->watch.picked() > 0, "no weapon was picked up");
        r.check(armoury->watch.used() > 0, "no weapon was used");
        r.check(armoury->watch.dropped() > 0, "no weapon was dropped");
        armoury->watch.check(r);
    } else {
        r.check(log.atSever == 0, "a bare blow landed at the sever speed");
    }
}

void runGrabScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    Camera& cam = buildStage(engine);
    const float gap = static_cast<float>(run.numberFlag("gap", 0.55));
    const double hold = run.numberFlag("hold", 3);
    // Both face +z as made: the grabber comes at the other from behind.
    BK_Dependencies& a = spawnLabFighter(engine, 0, {0, 0, 0}, "Grabber", Steer::Hands);
    BK_Dependencies& b = spawnLabFighter(engine, 1, {0, 0, gap}, "Held", Steer::Hands);
    trackEachOther(a, b);
    frame(cam, a.player->rootPhysics->position(), b.player->rootPhysics->position(), 3.2f, kRight);
    run.advance(1.0);
    const float standing = b.player->rootPhysics->position().y;
    a.inputs->mouseLeft_input = a.inputs->mouseRight_input = true;
    double held = 0, firstHold = -1, t = 0;
    float lift = 0;
    bool pickedUp = false;
    const double dt = engine.time.fixedDeltaTime;
    Soundness sound;
    run.advance(hold, [&] {
        t += dt;
        bool holding = a.controller->grabbing(false) || a.controller->grabbing(true);
        if (holding) {
            held += dt;
            if (firstHold < 0) firstHold = t;
        }
        pickedUp = pickedUp || b.state->isBeingPickedUp;
        lift = std::max(lift, b.player->rootPhysics->position().y - standing);
        sound.watch(a);
        sound.watch(b);
    });
    a.inputs->mouseLeft_input = a.inputs->mouseRight_input = false;
    bool released = false;
    run.advance(std::max(0.0, run.seconds() - 1.0 - hold), [&] {
        released = released || (!a.controller->grabbing(false) && !a.controller->grabbing(true) &&
                                !b.state->isBeingPickedUp);
        sound.watch(a);
        sound.watch(b);
    });
    LabReport& r = run.report();
    r.value("seconds_to_hold", firstHold, 2);
    r.value("seconds_held", held, 2);
    r.value("lift_m", lift, 3);
    r.flag("held_went_limp", pickedUp);
    r.flag("released", released);
    r.flag("held_balanced_at_end", b.state->balanced);
    r.flag("nonfinite", sound.nonfinite);
    r.check(!sound.nonfinite, "a body went non-finite");
    r.check(held > 0, "the reaching hands never took hold");
    r.check(released, "letting go of the arm inputs did not release the hold");
}

} // namespace bk
