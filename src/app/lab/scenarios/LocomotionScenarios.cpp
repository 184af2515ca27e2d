#include "app/lab/scenarios/LocomotionScenarios.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/FlagRange.h"
#include "app/lab/FightSoundness.h"
#include "app/lab/ScenarioRun.h"
#include "app/lab/scenarios/LabInputs.h"
#include "content/DuelScene.h"
#include "content/WeaponTemplate.h"
#include "fighter/FighterMeasures.h"
#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Joystick.h"

namespace bk {

namespace {

// Stick held before the walk is measured, s: long enough to turn and come up
// to speed from standing.
constexpr double kSettle = 1.0;
// How soon a fighter walking one way must face the other way once the stick
// is turned through 180 degrees, s.
constexpr double kTurnSeconds = 1.5;
// The highest a fighter's pelvis may rise above the floor it stood on in a
// fight, m.
constexpr float kHighestRoot = 2.5f;
// A fighter down at the end of a fight counts as getting up for this long
// after it was last upright, s: a knock-out lies 2 s and stands in about 4.5.
constexpr double kGetUpSeconds = 5;
// The opponent's rules: it strikes within this distance and backs away from
// its gun's target while closer than the other, m.
constexpr float kStrikingDistance = 2;
constexpr float kGunDistance = 5;
// It judges the gap to the player's head, a few centimetres more than root to
// root: backing away counts once the roots are this far apart, m.
constexpr float kBackedAway = 4.75f;

Vec3 rootOf(const BK_Dependencies& d) {
    return d.player->rootPhysics->position();
}

float gapOf(const DuelScene::Fighters& f) {
    return glm::length(flatten(rootOf(*f.player) - rootOf(*f.opponent)));
}

const Camera& cameraOf(const DuelScene::Fighters& f) {
    return *f.player->playerCamera->followCamera;
}

// The duel on open ground with the opponent put aside: the player's fighter
// alone on the stick, under its follow camera as in a match.
DuelScene::Fighters walkAlone(ScenarioRun& run) {
    Engine& engine = run.engine();
    DuelScene::registerScene(engine, DuelScene::kOpenGround);
    engine.loadScene(DuelScene::kBuildIndex);
    DuelScene::Fighters f = DuelScene::find(engine);
    DuelScene::putOpponentAside(f);
    return f;
}

// A figure for a failure's reason, such as "2.57 m/s".
std::string figure(double v, const char* unit, int decimals = 2) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f%s", decimals, v, unit);
    return buf;
}

// The duel with the autopilot on the player's stick on the first level.
void runAutopilotApproach(ScenarioRun& run) {
    Engine& engine = run.engine();
    DuelScene::registerScene(engine, 0, true);
    engine.loadScene(DuelScene::kBuildIndex);
    DuelScene::Fighters f = DuelScene::find(engine);
    BK_Dependencies* both[2] = {f.player, f.opponent};
    // Each fighter is made standing on its spawn point.
    const float floor[2] = {f.player->transform().position().y,
                            f.opponent->transform().position().y};
    float startGap = gapOf(f);
    float closest = startGap;
    double reachedAt = -1;
    long strikes[2] = {0, 0};
    bool held[2] = {false, false};
    double t = 0, lastUp[2] = {0, 0};
    float highest = 0, fastest = 0;
    run.advance(run.seconds(), [&] {
        t += engine.time.fixedDeltaTime;
        for (int i = 0; i < 2; ++i) {
            const BK_Dependencies& d = *both[i];
            highest = std::max(highest, rootOf(d).y - floor[i]);
            // A fighter that went off the edge falls as fast as it will: only
            // speeds over the stage say whether something threw it.
            if (rootOf(d).y > floor[i])
                fastest = std::max(fastest, glm::length(d.player->rootPhysics->velocity()));
            if (upright(d)) lastUp[i] = t;
            bool any = strikeHeld(*d.inputs);
            if (any && !held[i]) ++strikes[i];
            held[i] = any;
        }
        float gap = gapOf(f);
        closest = std::min(closest, gap);
        if (reachedAt < 0 && gap < kStrikingDistance) reachedAt = t;
    });
    LabReport& r = run.report();
    r.value("start_gap_m", startGap, 2);
    r.value("closest_gap_m", closest, 2);
    r.value("seconds_to_reach", reachedAt, 2);
    r.count("player_strikes_raised", strikes[0]);
    r.count("opponent_strikes_raised", strikes[1]);
    r.value("highest_root_above_floor_m", highest, 2);
    r.value("fastest_root_mps", fastest, 2);
    r.value("camera_z_m", cameraOf(f).transform().position().z, 2);
    const char* names[2] = {"player", "opponent"};
    bool standing[2];
    for (int i = 0; i < 2; ++i) {
        const BK_Dependencies& d = *both[i];
        const std::string k = names[i];
        r.flag(k + "_upright", upright(d));
        r.value(k + "_seconds_down", t - lastUp[i], 2);
        r.flag(k + "_alive", d.state->isAlive);
        // Off the edge of this stage there is no floor to get up on (the
        // match's out-of-bounds recovery puts fighters back; this scene has none).
        const bool fellOff = rootOf(d).y < floor[i] - kHighestRoot;
        r.flag(k + "_fell_off", fellOff);
        // A fighter killed in the fight may lie; a living one must be up or getting up.
        standing[i] = !d.state->isAlive || fellOff || upright(d) || t - lastUp[i] <= kGetUpSeconds;
    }
    r.check(reachedAt >= 0, "the fighters never came within striking distance");
    r.check(strikes[0] > 0, "the player's fighter never raised a strike");
    r.check(fastest < FightSoundness::kFastestRoot, "a fighter's pelvis went 30 m/s or faster");
    r.check(highest < kHighestRoot, "a fighter's pelvis rose 2.5 m or more above its floor");
    for (int i = 0; i < 2; ++i)
        r.check(standing[i], std::string("the ") + names[i] +
                                 "'s fighter is still down at the end and not getting up");
}

// The opponent placed --distance m from the player's fighter, which stands
// still; with a pistol in its hand it backs away and fires instead of closing in.
void runPlacedApproach(ScenarioRun& run, bool gun) {
    Engine& engine = run.engine();
    const float distance = float(run.numberFlag("distance", gun ? 3 : 6));
    DuelScene::registerScene(engine, DuelScene::kOpenGround);
    engine.loadScene(DuelScene::kBuildIndex);
    DuelScene::Fighters f = DuelScene::find(engine);
    BK_Dependencies& opp = *f.opponent;
    const Vec3 at = f.player->transform().position() + Vec3(distance, 0, 0);
    opp.transform().setPosition(at);
    // The player's fighter stands: no stick, no strikes of its own.
    f.player->inputs->setEnabled(false);
    // The opponent's strikes are held back so that the run measures the
    // walk: its strike keys still cycle, but no wind-up is thrown.
    opp.controller->enablePunch = false;
    opp.controller->enableKick = false;
    // With a pistol in its hand from the start, taken up as a starting weapon.
    if (gun) {
        SceneObject& pistol = engine.instantiate(WeaponTemplate::make("Pistol"), at, kIdentity);
        opp.weapons->weapons.emplace_back(&pistol);
        opp.weapons->EquipWeaponNow();
    }
    long shots = 0;
    bool locked = false;

    // The move reaches the bodies with the first step.
    float startGap = -1, closest = 1e9f, widest = 0, after2 = -1;
    double t = 0, reachedAt = -1;
    // Its walking speed once under way: the fastest it closed the gap over
    // any half second.
    std::vector<float> gaps;
    const std::size_t window = std::size_t(std::lround(0.5 / engine.time.fixedDeltaTime));
    float walkSpeed = 0;
    const double dt = engine.time.fixedDeltaTime;
    run.advance(run.seconds(), [&] {
        t += dt;
        if (startGap < 0) startGap = gapOf(f);
        // Its wander draw would leave closing in to chance (70 % every 2 to
        // 5 s): it is held wanting to close in, also with the gun, whose rule
        // comes first.
        opp.inputs->setWantsToCloseIn(true);
        float gap = gapOf(f);
        closest = std::min(closest, gap);
        widest = std::max(widest, gap);
        if (after2 < 0 && t >= 2 - 1e-9) after2 = gap;
        gaps.push_back(gap);
        if (gaps.size() > window)
            walkSpeed = std::max(walkSpeed, (gaps[gaps.size() - 1 - window] - gap) / 0.5f);
        bool l = opp.weapons->shotLocked(false) || opp.weapons->shotLocked(true);
        shots += l && !locked;
        locked = l;
        bool there = gun ? gap >= kBackedAway : gap < kStrikingDistance;
        if (reachedAt < 0 && there) reachedAt = t;
    });
    const float finalGap = gapOf(f);
    LabReport& r = run.report();
    r.flag("gun", gun);
    r.value("start_distance_m", startGap, 2);
    r.value("distance_after_2s_m", after2, 2);
    r.value("closest_distance_m", closest, 2);
    r.value("widest_distance_m", widest, 2);
    r.value("final_distance_m", finalGap, 2);
    r.value(gun ? "seconds_to_back_away" : "seconds_to_close_in", reachedAt, 2);
    r.value("opponent_final_speed_mps", glm::length(flatten(opp.player->rootPhysics->velocity())),
            2);
    if (!gun) r.value("opponent_walk_mps", walkSpeed, 2);
    r.flag("opponent_upright", upright(opp));
    r.flag("player_upright", upright(*f.player));
    if (gun) {
        r.flag("backed_away", widest >= kBackedAway);
        r.count("opponent_shots", shots);
        r.check(shots > 0, "the opponent with a gun never fired");
        r.check(widest >= kBackedAway, "the opponent with a gun did not open the gap to " +
                                           figure(kGunDistance, " m", 0) + " (widest " +
                                           figure(widest, " m") + ")");
    } else {
        // Its move direction is eased in over about a second: from closer
        // than 6 m it has no room to come up to speed.
        if (distance >= 6)
            r.check(std::abs(walkSpeed / kWalkSpeed - 1) <= kSpeedTolerance,
                    "the opponent walked at " + figure(walkSpeed, " m/s") + ", wanted " +
                        figure(kWalkSpeed, " m/s") + " within 15 %");
        r.check(finalGap < kStrikingDistance,
                "the opponent did not close within striking distance (ended " +
                    figure(finalGap, " m") + " away)");
    }
    r.check(upright(opp), "the opponent is not upright at the end");
}

} // namespace

void runWalkScenario(ScenarioRun& run) {
    DuelScene::Fighters f = walkAlone(run);
    BK_Dependencies& d = *f.player;
    const Vec2 stick = run.pairFlag("stick", {1, 0});
    const bool running = run.numberFlag("run", 0) != 0;
    // The player's inputs write only the stick's axes: the run key stays as set.
    d.inputs->keyRun_Input = running;
    run.advance(0.5);
    Joystick* j = Joystick::find(run.engine(), "Movement");
    j->drive(stick);
    const double seconds = run.seconds();
    const double settle = std::min(kSettle, seconds * 0.5);
    RigidBody& root = *d.player->rootPhysics;
    run.advance(settle);
    const Vec3 start = root.position();
    Vec3 sumFront{0};
    run.advance(seconds - settle, [&] { sumFront += flatten(root.transform().forward()); });
    j->release();
    const Vec3 moved = flatten(root.position() - start);
    const float speed = glm::length(moved) / float(seconds - settle);
    const float promised = running ? kRunSpeed : kWalkSpeed;
    const Vec2 want = glm::normalize(stick);
    const Vec2 screen = screenDirection(cameraOf(f), moved);
    const float facing = angleBetween(sumFront, moved);

    LabReport& r = run.report();
    r.value("stick_x", stick.x, 2);
    r.value("stick_y", stick.y, 2);
    r.flag("run", running);
    r.flag("velocity_mode", d.controller->velocityMode);
    r.value("move_velocity", running ? d.controller->runVelocity : d.controller->moveVelocity, 2);
    r.value("promised_speed_mps", promised, 2);
    r.value("speed_mps", speed, 3);
    r.value("speed_error_fraction", (speed - promised) / promised, 3);
    r.value("screen_right", screen.x, 3);
    r.value("screen_up", screen.y, 3);
    r.value("facing_error_deg", facing, 1);
    r.value("root_tilt_deg", rootTilt(d), 1);
    r.flag("balanced_at_end", d.state->balanced);
    r.flag("upright_at_end", upright(d));
    r.check(upright(d), "the fighter fell while walking");
    r.check(withinSpeedBand(speed, promised),
            "the fighter " + std::string(running ? "ran" : "walked") + " at " +
                figure(speed, " m/s") + ", wanted " + figure(promised, " m/s") + " within " +
                figure(100 * kSpeedTolerance, " %", 0));
    r.check(std::abs(screen.x - want.x) <= kScreenTolerance,
            "the stick's left or right is not the fighter's left or right on screen");
    r.check(std::abs(screen.y - want.y) <= kScreenTolerance,
            "the stick's up or down is not the fighter's up or down on screen");
    r.check(facing <= kFacingTolerance, "the fighter does not face the way it walks");
}

void runTurnScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    DuelScene::Fighters f = walkAlone(run);
    BK_Dependencies& d = *f.player;
    const Vec2 stick = run.pairFlag("stick", {1, 0});
    RigidBody& root = *d.player->rootPhysics;
    run.advance(0.5);
    Joystick* j = Joystick::find(run.engine(), "Movement");
    j->drive(stick);
    // Walking steadily: up to speed, then a second at it.
    run.advance(kSettle);
    const Vec3 before = root.position();
    run.advance(1.0);
    const float speedBefore = glm::length(flatten(root.position() - before));
    const Vec3 back = groundDirection(cameraOf(f), -stick);
    auto facingError = [&] { return angleBetween(flatten(root.transform().forward()), back); };
    const float startError = facingError();
    j->drive(-stick);
    double t = 0, faced = -1;
    const double dt = engine.time.fixedDeltaTime;
    run.advance(run.seconds(), [&] {
        t += dt;
        if (faced < 0 && facingError() <= kFacingTolerance) faced = t;
    });
    j->release();

    LabReport& r = run.report();
    r.value("stick_x", stick.x, 2);
    r.value("stick_y", stick.y, 2);
    r.value("speed_before_turn_mps", speedBefore, 3);
    r.value("facing_error_at_turn_deg", startError, 1);
    r.value("seconds_to_face", faced, 2);
    r.value("facing_error_at_end_deg", facingError(), 1);
    r.flag("upright_at_end", upright(d));
    r.check(faced >= 0, "the fighter never faced the new way");
    if (faced >= 0)
        r.check(faced <= kTurnSeconds, "the fighter took " + figure(faced, " s") +
                                           " to face the new way, wanted " +
                                           figure(kTurnSeconds, " s") + " or less");
    r.check(upright(d), "the fighter fell turning");
}

static_assert(kApproachDistanceLeast > kStrikingDistance);

void checkApproachFlags(const LabOptions& options) {
    auto gun = options.extra.find("gun");
    auto distance = options.extra.find("distance");
    if (gun != options.extra.end() && gun->second == "1" && distance != options.extra.end())
        FlagRange::decimal("--distance (with --gun)", distance->second, kApproachDistanceLeast,
                           kGunDistance - 0.1);
}

void runApproachScenario(ScenarioRun& run) {
    const bool gun = run.numberFlag("gun", 0) != 0;
    if (gun || run.options().extra.count("distance"))
        runPlacedApproach(run, gun);
    else
        runAutopilotApproach(run);
}

} // namespace bk
