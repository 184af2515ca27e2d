/*
 * Puts one fighter through three trials: losing named parts, walking off a level's edge and being
 * put back, and slowing the game down. The first and last build a bare stage and switch off the
 * fighter's inputs and its own camera, so it stands without orders; the middle one loads the duel
 * scene and steers through its on-screen stick. Each sets its trial up before the event, advances
 * time, and then reports and checks the outcome. Where a peak or a moment matters, it is gathered
 * while time advances, because the final state alone would not show it.
 */
#include "app/lab/scenarios/SeverScenarios.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/lab/FightSoundness.h"
#include "app/lab/ScenarioRun.h"
#include "app/lab/scenarios/LabStage.h"
#include "content/DuelScene.h"
#include "content/FighterEffects.h"
#include "content/FighterTemplate.h"
#include "fighter/FighterMeasures.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_OutOfBounds.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_SlowMotion.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "fighter/weapons/BK_Stain.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Joystick.h"

namespace bk {

namespace {

// The parts of the rig that can be cut, by their object names.
std::vector<RigidBody*> partsNamed(const ScenarioRun& run, const BK_Player& p) {
    // Without --part the list is Arm_Left alone. The bodies come back in the order the names were
    // given.
    auto it = run.options().extra.find("part");
    const std::string list = it == run.options().extra.end() ? "Arm_Left" : it->second;
    const auto bodies = p.partBodies();
    std::vector<RigidBody*> out;
    std::size_t from = 0;
    // For a list such as A,B of length 3, from goes 0, 2, 4 and the loop ends. The <= means a
    // trailing comma leaves one more, empty name, which is looked up like the others and refused
    // if no part matches.
    while (from <= list.size()) {
        std::size_t comma = std::min(list.find(',', from), list.size());
        const std::string name = list.substr(from, comma - from);
        RigidBody* found = nullptr;
        // Index 0 is left out, here as in the joint count after the cut, so that body cannot be
        // named for cutting.
        for (std::size_t i = 1; i < bodies.size(); ++i)
            if (bodies[i]->object().name == name) found = bodies[i];
        if (!found) {
            std::string names;
            for (std::size_t i = 1; i < bodies.size(); ++i)
                names += (i > 1 ? ", " : "") + bodies[i]->object().name;
            throw std::invalid_argument("--part: no part named '" + name + "'; one of: " + names);
        }
        out.push_back(found);
        from = comma + 1;
    }
    return out;
}

// Cut parts that hold the pieces below them: their joints are the pieces'
// own, and the widest gap any of them opened.
float widestPieceGap(const BK_Player& p, const Transform& container) {
    // Stays 0 while nothing has been cut, or when the cut pieces have no joints still connected.
    float widest = 0;
    for (const RigidBody* b : p.partBodies()) {
        // Parts still on the fighter are not under the container, so only pieces that came away
        // are measured.
        if (!b || !b->transform().isChildOf(container)) continue;
        for (const ConfigurableJoint* j : b->object().getComponents<ConfigurableJoint>())
            if (j->connectedBody)
                if (auto a = j->worldAnchors())
                    widest = std::max(widest, glm::distance(a->onBody, a->onConnected));
    }
    return widest;
}

// Counts what exists at the moment of the call; the caller keeps the highest count.
int stainsAlive(Engine& engine) {
    return int(engine.findComponents<BK_Stain>().size());
}

} // namespace

// Cuts the parts named by --part one second into the run, then watches the pieces until the end.
// The checks tie the outcome to the number of names: that many joints freed, and two wounds shown
// for each.
void runSeverScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    makeLabFloor(engine, 40, {0.62f, 0.66f, 0.6f});
    makeLabSky(engine, 20);
    Camera& cam = makeLabCamera(engine, 40);
    SceneObject& top = engine.instantiate(FighterTemplate::make(), Vec3(0), kIdentity);
    BK_Dependencies& d = *top.getComponent<BK_Dependencies>();
    d.inputs->setEnabled(false);
    // The lab's camera stays where it is put.
    d.playerCamera->setEnabled(false);
    cam.transform().setPosition({1.9f, 1.7f, 2.5f});
    cam.lookAt({0, 0.8f, 0});
    // Read before any time is simulated, so an unknown part name ends the run by exception
    // straight away.
    const std::vector<RigidBody*> cut = partsNamed(run, *d.player);
    // Time to settle on its feet before the cut. The stretch after the cut is the run's length
    // less this second, so a run of 1 s would watch nothing.
    run.advance(1.0);

    // The way the game cuts: through the part's own detector.
    for (RigidBody* b : cut)
        if (auto* detector = b->object().getComponent<BK_ImpactDetect>())
            detector->DismemberOnCommand();
    // Read before time moves on, so the report can tell a fighter killed by the cut itself from
    // one that dies later.
    const bool aliveAtCut = d.state->isAlive;
    const Transform& container = *d.dismember->dismemberContainer;
    float widest = 0;
    int mostStains = 0;
    run.advance(run.seconds() - 1.0, [&] {
        widest = std::max(widest, widestPieceGap(*d.player, container));
        mostStains = std::max(mostStains, stainsAlive(engine));
    });

    const BK_Player& p = *d.player;
    int pieces = 0, limp = 0, wounds = 0;
    std::string limpNames;
    const auto bodies = p.partBodies();
    for (std::size_t i = 1; i < bodies.size(); ++i) {
        // The joint records and the part bodies share one order, so the same index gives a body
        // and, through a pointer to member, its joint.
        const ConfigurableJoint& j = *(p.*BK_Player::kJointRecords[i].joint);
        // A joint with nothing connected is where a piece came off. Parts that came away still
        // joined to a cut one keep their own connection and are not counted again.
        if (!j.connectedBody) ++pieces;
        // Both values must be exactly 0, so a joint whose drive is only weakened does not count as
        // limp.
        if (j.slerpDrive.spring == 0 && j.slerpDrive.damper == 0) {
            ++limp;
            limpNames += (limpNames.empty() ? "" : ",") + bodies[i]->object().name;
        }
    }
    // Each wound record points to two objects, self and other. Those that are set and active add 1
    // each, so two cuts showing both their wounds give 4.
    for (const auto& w : BK_Dismemberment::kWounds)
        for (auto field : {w.self, w.other})
            if (const SceneObject* o = (d.dismember.get()->*field).get()) wounds += o->activeSelf();

    LabReport& r = run.report();
    r.flag("alive", d.state->isAlive);
    r.flag("alive_at_cut", aliveAtCut);
    r.flag("can_move", d.controller->enableMove && d.controller->enableJump);
    r.count("pieces", pieces);
    r.count("parts_lost", d.dismember->partsLost());
    r.count("limp_joints", limp);
    r.text("limp", limpNames.empty() ? "none" : limpNames);
    r.count("wounds_shown", wounds);
    r.value("widest_piece_gap_m", widest, 4);
    r.count("most_stains", mostStains);
    r.check(pieces == int(cut.size()), "not every part named came off at its own joint");
    r.check(wounds == 2 * int(cut.size()), "a cut showed other than its two wounds");
    r.check(widest < FightSoundness::kLargestJointGap + 0.02f,
            "a cut piece came apart at one of its own joints");
}

// Steers the fighter off the level, lets go of the stick once it drops, and times the reset and
// how long it then takes to stand steadily.
void runFallOffScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    DuelScene::registerScene(engine, 0);
    engine.loadScene(DuelScene::kBuildIndex);
    DuelScene::Fighters f = DuelScene::find(engine);
    DuelScene::putOpponentAside(f);
    BK_Dependencies& d = *f.player;
    const Vec3 spawn = d.transform().position();
    // Put back over its spawn, a metre up, as the match does.
    SceneObject& point = engine.createObject("Reset_Point");
    point.transform().setPosition(spawn + Vec3(0, 1, 0));
    BK_OutOfBounds& o = *d.outOfBound;
    o.resetPoint = &point.transform();
    o.particlePoint = &point.transform();
    o.resetParticle = FighterEffects::knockOut();
    // Noted before the fall, so that the end of the run can show that the reset left the drive
    // records as they were.
    const float rootRecord = d.player->rootJointDrive.spring;
    const float legRecord = d.player->legLeftJointDrive.spring;

    Joystick* stick = Joystick::find(run.engine(), "Movement");
    run.advance(0.5);
    // Straight for the nearest edge of the level, along world x.
    stick->drive({1, 0});
    bool reset = false;
    // -1 stands for not yet happened in all three moments, and the tests below rely on it being
    // negative.
    double t = 0, offAt = -1, resetAt = -1, balancedAt = -1;
    // Starts at spawn height so that the first sample is not mistaken for a return from below.
    float lowest = 1e9f, was = spawn.y;
    run.advance(run.seconds() - 0.5, [&] {
        t += engine.time.fixedDeltaTime;
        const float y = d.player->rootPhysics->position().y;
        lowest = std::min(lowest, y);
        // Off the edge: let go, as a player would.
        if (y < spawn.y - 1 && offAt < 0) {
            stick->release();
            offAt = t;
        }
        // The reset happens within one frame: from below the stage to over the spawn.
        if (was < o.outOfBoundsHeight && y > spawn.y) {
            reset = true;
            // A second fall and reset overwrites this, so the time to balance counts from the last
            // reset.
            resetAt = t;
        }
        // Set ahead of the early return, because spotting the reset needs the height of the
        // previous sample each time.
        was = y;
        if (!reset) return;
        // Keeps the start of the last unbroken upright stretch: up at 4.0 s, down at 4.5 and up
        // for good from 5.2 gives 5.2. A fighter down at the end is left with -1.
        if (!upright(d))
            balancedAt = -1;
        else if (balancedAt < 0)
            balancedAt = t;
    });
    LabReport& r = run.report();
    const double toBalanced = reset && balancedAt >= 0 ? balancedAt - resetAt : -1;
    // t began after the first half second, so that is added back: off at 2.1 reads 2.6.
    r.value("seconds_to_edge", offAt + 0.5, 2);
    r.flag("reset", reset);
    r.value("lowest_root_m", lowest, 2);
    r.value("seconds_to_balanced", toBalanced, 2);
    r.flag("alive", d.state->isAlive);
    r.value("root_record", d.player->rootJointDrive.spring, 0);
    r.value("distance_from_spawn_m", glm::distance(d.player->rootPhysics->position(), spawn), 2);
    r.check(reset, "the fighter was never put back");
    r.check(toBalanced >= 0 && toBalanced <= 6, "not balanced within 6 s of the reset");
    r.check(d.player->rootJointDrive.spring == rootRecord &&
                d.player->legLeftJointDrive.spring == legRecord,
            "the drive records changed through the reset");
}

// Starts slow motion by a key press, or without one under --no-input, and looks at the time scale
// and the view after a second of game time. That second takes more frames the slower the game
// runs: four times as many at a scale of 0.25.
void runSlowmoScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    makeLabFloor(engine, 40, {0.62f, 0.66f, 0.6f});
    makeLabSky(engine, 20);
    Camera& cam = makeLabCamera(engine, 50);
    cam.transform().setPosition({0, 1.6f, 5});
    cam.lookAt({0, 1, 0});
    SceneObject& top = engine.instantiate(FighterTemplate::make(), Vec3(0), kIdentity);
    BK_Dependencies& d = *top.getComponent<BK_Dependencies>();
    d.inputs->setEnabled(false);
    // The camera stays put; slow motion only works its field of view.
    d.playerCamera->followCamera = &cam;
    d.playerCamera->setEnabled(false);
    BK_SlowMotion& slow = *top.getComponent<BK_SlowMotion>();
    slow.noInputMotion = run.numberFlag("no-input", 0) > 0;
    run.advance(0.1);
    const float fovBefore = cam.fieldOfView;
    if (!slow.noInputMotion) {
        // With the inputs component off, the key is worked by hand: true while one frame runs, so
        // that it is seen, then false again, so that it does not stay held.
        d.inputs->slowMotion_Input = true;
        engine.frame(engine.time.fixedDeltaTime);
        d.inputs->slowMotion_Input = false;
    }
    // A second of game time, however slow it runs.
    const double start = engine.time.time();
    while (engine.time.time() - start < 1.0) engine.frame(engine.time.fixedDeltaTime);
    LabReport& r = run.report();
    r.value("time_scale", engine.time.timeScale, 3);
    r.value("fov_before", fovBefore, 2);
    r.value("fov", cam.fieldOfView, 2);
    // Asks for an exact match, so a time scale still on its way to slowMotionSpeed fails.
    r.check(engine.time.timeScale == slow.slowMotionSpeed, "the game did not slow down");
    r.check(cam.fieldOfView < fovBefore, "the view did not narrow");
}

} // namespace bk
