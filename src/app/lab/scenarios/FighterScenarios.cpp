#include "app/lab/scenarios/FighterScenarios.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/lab/ScenarioRun.h"
#include "app/lab/scenarios/LabStage.h"
#include "content/FighterTemplate.h"
#include "fighter/FighterMeasures.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// A tiled floor with its top at y = 0, a sun, and a camera that keeps the
// fighter in view from its front right.
struct Stage {
    Camera* camera = nullptr;
    Vec3 offset{0};
    Vec3 lookHeight{0};

    void follow(const Vec3& root) {
        Vec3 target{root.x, 0, root.z};
        camera->transform().setPosition(target + offset);
        camera->lookAt(target + lookHeight);
    }
};

Stage buildStage(Engine& engine, const Vec3& offset, float lookHeight) {
    SceneObject& floor = makeLabFloor(engine, 60, {0.62f, 0.66f, 0.6f});
    // A checkerboard of 1 m tiles shows how far the fighter slides.
    auto tile = Mesh::plane(engine, Vec2(1.0f));
    for (int x = -10; x < 10; ++x)
        for (int z = -10; z < 10; ++z) {
            if ((x + z) & 1) continue;
            SceneObject& t = floor.createChild("Tile");
            t.transform().setPosition({x + 0.5f, 0.003f, z + 0.5f});
            t.addComponent<MeshRenderer>(tile, Material::ofColor({0.5f, 0.55f, 0.5f}, 0.02f))
                .castShadows = false;
        }

    makeLabSky(engine, 20);
    Stage stage;
    stage.camera = &makeLabCamera(engine, 45);
    stage.offset = offset;
    stage.lookHeight = {0, lookHeight, 0};
    stage.follow(Vec3(0));
    return stage;
}

struct Fighter {
    SceneObject* top = nullptr;
    BK_Dependencies* deps = nullptr;
    float restHead = 1;

    BK_Player& player() const { return *deps->player; }
    BK_State& state() const { return *deps->state; }
    BK_Procedural& procedural() const { return *deps->procedural; }
    BK_Controller& controller() const { return *deps->controller; }
    BK_Inputs& inputs() const { return *deps->inputs; }
    Vec3 root() const { return player().rootPhysics->position(); }
    Vec3 head() const { return player().headPhysics->position(); }
    float tilt() const { return rootTilt(*deps); }
    // How far off balance the balance rule sees the fighter, metres.
    float balanceOffset() const {
        const BK_Procedural& p = procedural();
        return glm::distance(p.centerMassPoint->position(), p.centerCheckPoint->position());
    }
    // Balanced again: recovery complete and the pelvis upright.
    bool upright() const { return bk::upright(*deps); }
};

Fighter spawn(Engine& engine, const Vec3& at, float facing = 0) {
    Fighter f;
    f.top = &engine.instantiate(FighterTemplate::make(), at, euler(0, facing, 0));
    f.deps = f.top->getComponent<BK_Dependencies>();
    // These scenarios write the inputs by hand: the stick must not overwrite them.
    f.deps->inputs->setEnabled(false);
    f.restHead = f.head().y - at.y;
    return f;
}

float horizontal(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// "x,z": a horizontal direction such as 1,0 (the fighter's right) or 0,-1.
Vec3 direction(const ScenarioRun& run, const char* flag, const Vec3& fallback) {
    const Vec2 xz = run.pairFlag(flag, {fallback.x, fallback.z});
    return glm::normalize(Vec3(xz.x, 0, xz.y));
}

// Watches a fighter after an event: the time from the event to the start of
// the stretch, lasting to the end of the run, in which it is balanced and
// upright; whether it went down; and how many steps its legs took.
struct Recovery {
    double seconds = 0;
    double since = -1; // start of the current recovered stretch, -1 while not recovered
    bool fell = false;
    long steps = 0;
    float lowestHead = 1e9f;
    float widestOffset = 0; // centre of mass from the check point, metres
    bool wentOffBalance = false;
    bool wasLeft = false, wasRight = false;

    // At the event: a fighter still balanced and upright counts from zero.
    void start(const Fighter& f) { since = f.upright() ? 0 : -1; }

    void watch(const Fighter& f, double dt) {
        seconds += dt;
        bool ok = f.upright();
        if (!ok)
            since = -1;
        else if (since < 0)
            since = seconds;
        lowestHead = std::min(lowestHead, f.head().y);
        widestOffset = std::max(widestOffset, f.balanceOffset());
        wentOffBalance = wentOffBalance || f.procedural().offBalanced();
        if (f.head().y < 0.5f * f.restHead) fell = true;
        const BK_Procedural& p = f.procedural();
        if (p.steppingLeft() && !wasLeft) ++steps;
        if (p.steppingRight() && !wasRight) ++steps;
        wasLeft = p.steppingLeft();
        wasRight = p.steppingRight();
    }
    bool recovered() const { return since >= 0; }
};

void reportRecovery(LabReport& report, const Recovery& r, const Fighter& f, double limit,
                    const char* what) {
    report.value("seconds_to_balanced", r.recovered() ? r.since : -1, 2);
    report.flag("upright_at_end", f.upright());
    report.flag("balanced_at_end", f.state().balanced);
    report.value("head_lowest_m", r.lowestHead, 3);
    report.check(r.recovered(),
                 std::string("the fighter was not balanced and upright again after ") + what);
    if (r.recovered())
        report.check(r.since <= limit, std::string("balanced again only after ") +
                                           std::to_string(r.since) + " s, wanted " +
                                           std::to_string(limit) + " s or less");
}

// The most the balance rule may see a fighter standing still off balance, m.
constexpr float kStandingOffset = 0.12f;

// A shove that the fighter must catch with a step, N·s.
constexpr float kStepShove = 150;

// The pose steps the moves write: the joint's target slerped toward q by rate × dt.
void toward(Engine& engine, ConfigurableJoint& j, const Quat& q, float rate) {
    j.targetRotation = slerp(j.targetRotation, q, rate * engine.time.fixedDeltaTime);
}

} // namespace

void runStandScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    buildStage(engine, {2.2f, 1.6f, 3.4f}, 0.95f);
    Fighter f = spawn(engine, Vec3(0));

    const Vec3 start = f.root();
    float lowest = f.head().y, tiltMax = 0, drift = 0, offset = 0;
    bool alwaysBalanced = true;
    run.advance(run.seconds(), [&] {
        lowest = std::min(lowest, f.head().y);
        offset = std::max(offset, f.balanceOffset());
        tiltMax = std::max(tiltMax, f.tilt());
        drift = std::max(drift, horizontal(f.root(), start));
        alwaysBalanced = alwaysBalanced && f.state().balanced;
    });
    report.value("simulated_seconds", double(run.fixedSteps()) * engine.time.fixedDeltaTime, 2);
    report.value("head_rest_height_m", f.restHead, 3);
    report.value("head_height_min_fraction", lowest / f.restHead, 3);
    report.value("root_tilt_max_deg", tiltMax, 2);
    report.value("drift_m", drift, 3);
    report.flag("balanced_throughout", alwaysBalanced);
    report.value("balance_offset_max_m", offset, 3);
    report.check(lowest >= 0.9f * f.restHead, "the head dropped below 90 % of its rest height");
    report.check(tiltMax <= 10, "the root tilted more than 10 degrees");
    report.check(drift < 0.3f, "the fighter drifted 0.3 m or more");
    report.check(alwaysBalanced, "the fighter lost its balance standing still");
    // Well inside the lean distance, or the least nudge makes it stagger.
    report.check(offset < kStandingOffset,
                 "standing, the balance rule saw the fighter " + std::to_string(offset) +
                     " m off balance, wanted under " + std::to_string(kStandingOffset) + " m");
}

void runShoveScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    const float impulse = float(run.numberFlag("impulse", 150));
    const Vec3 dir = direction(run, "dir", {0, 0, -1});
    Stage stage = buildStage(engine, {3.0f, 1.8f, 4.2f}, 0.9f);
    Fighter f = spawn(engine, Vec3(0));
    run.advance(1.0);

    const Vec3 start = f.root();
    f.player().bodyUpperPhysics->addForce(impulse * dir, ForceMode::Impulse);
    Recovery r;
    r.start(f);
    double dt = engine.time.fixedDeltaTime;
    run.advance(run.seconds(), [&] {
        r.watch(f, dt);
        stage.follow(f.root());
    });
    report.value("impulse_ns", impulse, 1);
    report.value("dir_x", dir.x, 3);
    report.value("dir_z", dir.z, 3);
    report.flag("fell", r.fell);
    report.count("steps_taken", r.steps);
    report.flag("went_off_balance", r.wentOffBalance);
    report.value("widest_balance_offset_m", r.widestOffset, 3);
    const float moved = horizontal(f.root(), start);
    report.value("moved_m", moved, 3);
    reportRecovery(report, r, f, 3.0, "the shove");
    // From a shove of 150 N·s on, the legs catch the body with a step; a
    // lighter one may be taken standing.
    if (impulse >= kStepShove)
        report.check(r.steps >= 1, "the fighter took no step to catch the shove");
    report.check(moved < 1, "the shove carried the fighter 1 m or more");
}

void runKnockoutScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    Stage stage = buildStage(engine, {3.0f, 1.8f, 4.2f}, 0.6f);
    Fighter f = spawn(engine, Vec3(0));
    run.advance(1.0);

    BK_State& state = f.state();
    // Struck on the face: knocked over backwards.
    state.impactDir = {0, 0, -1};
    state.KnockedOut();
    bool starsShown = bool(state.knockedOutStars);
    Recovery r;
    r.start(f);
    double lying = -1;
    double dt = engine.time.fixedDeltaTime;
    run.advance(run.seconds(), [&] {
        r.watch(f, dt);
        if (lying < 0 && state.active) lying = r.seconds;
        stage.follow(f.root());
    });
    report.flag("stars_shown", starsShown);
    report.flag("stars_gone_at_end", !state.knockedOutStars);
    report.value("seconds_lying", lying, 2);
    report.flag("knocked_out_at_end", state.isKnockedOut);
    reportRecovery(report, r, f, 4.5, "the knock-out");
    report.check(lying > 1.9 && lying < 2.3, "the fighter did not lie about 2 s");
}

void runDropScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    const float height = float(run.numberFlag("height", 2.5));
    buildStage(engine, {3.4f, 2.2f + 0.5f * height, 4.8f}, 0.9f + 0.5f * height);
    Fighter f = spawn(engine, {0, height, 0});
    Recovery r;
    r.start(f);
    bool wentLimp = false;
    double dt = engine.time.fixedDeltaTime;
    run.advance(run.seconds(), [&] {
        r.watch(f, dt);
        wentLimp = wentLimp || !f.state().active;
    });
    report.value("height_m", height, 2);
    report.flag("went_limp", wentLimp);
    reportRecovery(report, r, f, 2.0 + std::sqrt(2 * height / 9.81), "the drop");
}

void runLimpScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    const bool move = run.numberFlag("move-input", 0) != 0;
    Stage stage = buildStage(engine, {3.0f, 1.8f, 4.2f}, 0.7f);
    Fighter f = spawn(engine, Vec3(0));
    run.advance(1.0);

    // Limp as after a fall: the root on no drive and the state waiting, its
    // step held back for the 2 s; a nudge tips the body so that it sags.
    BK_State& state = f.state();
    BK_Player& p = f.player();
    state.setEnabled(false);
    state.active = false;
    state.balanced = false;
    state.springRamp = 0;
    p.rootJoint->slerpDrive = p.noJointDrive;
    p.bodyUpperPhysics->addForce(Vec3(0, 0, 40), ForceMode::Impulse);
    run.advance(2.0, [&] { stage.follow(f.root()); });
    float tiltLimp = f.tilt();
    state.setEnabled(true);
    if (move) f.inputs().key_Inputs = {0, 1};

    Recovery r;
    r.start(f);
    double rampDone = -1;
    double dt = engine.time.fixedDeltaTime;
    run.advance(run.seconds(), [&] {
        r.watch(f, dt);
        if (rampDone < 0 && state.balanced) {
            rampDone = r.seconds;
            // Up again: the stick is let go, so that the fighter stays on the stage.
            f.inputs().key_Inputs = {0, 0};
        }
        stage.follow(f.root());
    });
    report.flag("move_input", move);
    report.value("tilt_after_limp_deg", tiltLimp, 1);
    report.value("seconds_to_ramp_done", rampDone, 2);
    // The stick hurries the ramp; left alone it takes 1.8 s.
    reportRecovery(report, r, f, move ? 1.8 : 3.0, "going limp");
    if (!move) report.check(std::abs(rampDone - 1.8) <= 0.1, "the ramp did not take 1.8 s");
}

void runJumpScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    Stage stage = buildStage(engine, {3.0f, 2.2f, 4.2f}, 1.0f);
    Fighter f = spawn(engine, Vec3(0));
    run.advance(1.0);

    BK_Player& p = f.player();
    const float standing = f.root().y;
    const float feet[2] = {p.footLeftPhysics->position().y, p.footRightPhysics->position().y};
    // Off the ground: both feet this far above where they stood; landed:
    // either foot back within it.
    constexpr float kClear = 0.05f;
    auto footRise = [&](int i) {
        return (i ? p.footRightPhysics : p.footLeftPhysics)->position().y - feet[i];
    };
    // The input held for a few steps, as a tap on a jump key would be.
    f.inputs().keyJump_Input = true;
    Recovery r;
    double t = 0, leftAt = -1, landedAt = -1;
    float peak = 0;
    const double dt = engine.time.fixedDeltaTime;
    run.advance(run.seconds(), [&] {
        t += dt;
        if (t >= 0.1) f.inputs().keyJump_Input = false;
        peak = std::max(peak, f.root().y - standing);
        if (leftAt < 0 && footRise(0) > kClear && footRise(1) > kClear) leftAt = t;
        if (leftAt >= 0 && landedAt < 0 && (footRise(0) <= kClear || footRise(1) <= kClear)) {
            landedAt = t;
            r.start(f);
        }
        if (landedAt >= 0) r.watch(f, dt);
        stage.follow(f.root());
    });
    report.value("standing_root_height_m", standing, 3);
    report.value("peak_height_m", peak, 3);
    report.value("seconds_to_leave_ground", leftAt, 2);
    report.value("seconds_in_air", landedAt >= 0 ? landedAt - leftAt : -1, 2);
    report.flag("fell", r.fell);
    if (!report.check(leftAt >= 0, "the jump did not leave the ground")) return;
    if (!report.check(landedAt >= 0, "the fighter did not come down again")) return;
    reportRecovery(report, r, f, 3.0, "landing");
    report.check(!r.fell, "the fighter fell over on landing");
}

void runPosesScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    LabReport& report = run.report();
    buildStage(engine, {2.6f, 1.6f, 2.6f}, 0.9f);
    Fighter f = spawn(engine, Vec3(0), -30);
    BK_Player& p = f.player();
    BK_Controller& c = f.controller();
    BK_Inputs& in = f.inputs();
    run.advance(1.0);
    // Each pose is read against the way the fighter faces then: the run's
    // stick turns it.
    auto forward = [&] { return p.rootPhysics->rotation() * kForward; };

    // Running on the spot (no push): the gait leans the trunk and sweeps the arms back.
    c.enableMove = false;
    in.keyRun_Input = true;
    in.key_Inputs = {0, 1};
    c.running = true;
    run.advance(1.0);
    const float runLean = 90 - angleBetween(p.bodyUpperPhysics->rotation() * kUp, forward());
    report.value("run_chest_lean_deg", runLean, 1);
    in.keyRun_Input = false;
    in.key_Inputs = {0, 0};
    c.running = false;
    c.enableMove = true;
    run.advance(1.5);

    // Kick wind-up, left leg: knee up, shin folded.
    c.kicking = true;
    run.advance(1.2, [&] {
        toward(engine, *p.legLeftJoint, euler(120, 0, 0), 15);
        toward(engine, *p.footLeftJoint, euler(-90, 0, 0), 12);
    });
    // The shin's origin is the knee, the thigh's the hip.
    const Vec3 thigh = p.footLeftPhysics->position() - p.legLeftPhysics->position();
    const float kneeUp = thigh.y, kneeAhead = glm::dot(thigh, forward());
    report.value("kick_knee_above_hip_m", kneeUp, 3);
    report.value("kick_knee_ahead_m", kneeAhead, 3);
    c.kicking = false;
    run.advance(1.5);

    // Punch wind-up, right hand: trunk turned, fist cocked.
    c.punching = true;
    p.armRightJoint->slerpDrive = p.armsPoseJointDrive;
    p.handRightJoint->slerpDrive = p.armsPoseJointDrive;
    run.advance(1.2, [&] {
        toward(engine, *p.bodyUpperJoint, euler(0, -30, 0), 20);
        toward(engine, *p.armRightJoint, euler(30, -15, 0), 15);
        toward(engine, *p.handRightJoint, euler(120, 0, 0), 15);
    });
    const Vec3 elbow = p.handRightPhysics->transform().transformPoint(p.handRightJoint->anchor);
    const Vec3 fist = p.handRightPhysics->position();
    const float fistUp = fist.y - elbow.y;
    report.value("punch_fist_above_elbow_m", fistUp, 3);
    report.value("punch_fist_height_m", fist.y, 3);
    c.punching = false;
    p.armRightJoint->slerpDrive = p.armRightJointDrive;
    p.handRightJoint->slerpDrive = p.handRightJointDrive;
    run.advance(1.5);

    // Kneel, as the controller does it while the kneel input is held.
    in.keyKneel_Input = true;
    run.advance(1.5);
    const float kneelHeight = f.root().y;
    report.value("kneel_root_height_m", kneelHeight, 3);
    report.value("kneel_trunk_tilt_deg", angleBetween(p.bodyUpperPhysics->rotation() * kUp, kUp),
                 1);
    in.keyKneel_Input = false;
    run.advance(1.5);

    // Reach with both arms, as the controller does while both arm inputs are held.
    in.mouseLeft_input = in.mouseRight_input = true;
    run.advance(1.2);
    auto forwardness = [&](RigidBody& arm, RigidBody& hand) {
        return glm::dot(glm::normalize(hand.position() - arm.position()), forward());
    };
    float reachL = forwardness(*p.armLeftPhysics, *p.handLeftPhysics);
    float reachR = forwardness(*p.armRightPhysics, *p.handRightPhysics);
    report.value("reach_left_arm_forward", reachL, 3);
    report.value("reach_right_arm_forward", reachR, 3);
    in.mouseLeft_input = in.mouseRight_input = false;
    run.advance(1.5);
    report.flag("upright_at_end", f.upright());
    report.check(runLean > 30, "running does not lean the trunk forward");
    report.check(kneeUp > 0.05f && kneeAhead > 0.3f, "the kick wind-up does not lift the knee");
    report.check(fistUp > 0.1f, "the punch wind-up does not cock the fist");
    report.check(kneelHeight < 0.6f, "kneeling does not bring the body down");
    report.check(reachL > 0.9f && reachR > 0.9f, "reaching does not raise both arms forward");
    report.check(f.upright(), "the fighter is not upright after the poses");
}

} // namespace bk
