#include "app/lab/scenarios/LocomotionScenarios.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "app/NumberText.h"
#include "app/lab/ScenarioRun.h"
#include "app/lab/scenarios/LabInputs.h"
#include "content/DuelScene.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Joystick.h"

namespace bk {

namespace {

Vec2 stickFlag(const ScenarioRun& run) {
    auto it = run.options().extra.find("stick");
    if (it == run.options().extra.end()) return {1, 0};
    const std::string& v = it->second;
    std::optional<Vec2> xy = numberPair(v);
    if (xy && std::abs(xy->x) <= 1 && std::abs(xy->y) <= 1) return *xy;
    throw std::invalid_argument("--stick needs x,y with each from -1 to 1, got '" + v + "'");
}

Vec3 flat(Vec3 v) {
    v.y = 0;
    return v;
}

bool upright(const BK_Dependencies& f) {
    return angleBetween(f.player->rootPhysics->rotation() * kUp, kUp) < 30 && f.state->balanced;
}

} // namespace

void runWalkScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    DuelScene::registerScene(engine, DuelScene::kOpenGround);
    engine.loadScene(DuelScene::kBuildIndex);
    DuelScene::Fighters f = DuelScene::find(engine);
    // The opponent only stands by (its camera link keeps the view); nobody tracks anybody.
    f.opponent->inputs->setEnabled(false);
    f.player->controller->headTrackContainer.clear();
    f.opponent->controller->headTrackContainer.clear();

    Vec2 stick = stickFlag(run);
    run.advance(0.5);
    Joystick* j = Joystick::find("Movement");
    j->drive(stick);
    const double seconds = run.seconds();
    const double settle = std::min(1.5, seconds * 0.5);
    RigidBody& root = *f.player->player->rootPhysics;
    Vec3 start{0}, sumFront{0};
    int samples = 0;
    run.advance(settle);
    start = root.position();
    run.advance(seconds - settle, [&] {
        sumFront += flat(root.transform().forward());
        ++samples;
    });
    Vec3 moved = flat(root.position() - start);
    double walked = seconds - settle;
    Vec3 dir = normalizedOrZero(moved);
    const Camera& cam = *f.player->playerCamera->followCamera;
    Vec3 camRight = normalizedOrZero(flat(cam.transform().right()));
    Vec3 camAway = normalizedOrZero(flat(cam.transform().forward()));

    LabReport& r = run.report();
    r.value("stick_x", stick.x, 2);
    r.value("stick_y", stick.y, 2);
    r.flag("velocity_mode", f.player->controller->velocityMode);
    r.value("speed_mps", glm::length(moved) / walked, 3);
    r.value("screen_right", glm::dot(dir, camRight), 3);
    r.value("screen_up", glm::dot(dir, camAway), 3);
    float facing = angleBetween(sumFront / float(std::max(samples, 1)), moved);
    r.value("facing_error_deg", facing, 1);
    bool up = upright(*f.player);
    r.value("root_tilt_deg", angleBetween(root.rotation() * kUp, kUp), 1);
    r.flag("balanced_at_end", f.player->state->balanced);
    r.flag("upright_at_end", up);
    j->release();
    r.check(glm::length(moved) > 1.0f, "the fighter did not walk");
    r.check(facing < 35, "the fighter does not face the way it walks");
    // The stick's sideways share is the share of the walk across the screen.
    float across = stick.x / glm::length(stick);
    r.check(std::abs(glm::dot(dir, camRight) - across) < 0.15f,
            "the stick's left or right is not the fighter's left or right on screen");
    r.check(up, "the fighter fell while walking");
}

void runApproachScenario(ScenarioRun& run) {
    Engine& engine = run.engine();
    DuelScene::registerScene(engine, 0, true);
    engine.loadScene(DuelScene::kBuildIndex);
    DuelScene::Fighters f = DuelScene::find(engine);
    auto rootOf = [](BK_Dependencies* d) { return d->player->rootPhysics->position(); };
    float startGap = glm::length(flat(rootOf(f.player) - rootOf(f.opponent)));
    float closest = startGap;
    double reachedAt = -1;
    long strikes[2] = {0, 0};
    bool held[2] = {false, false};
    double t = 0;
    float highest = 0, fastest = 0;
    run.advance(run.seconds(), [&] {
        t += engine.time.fixedDeltaTime;
        for (BK_Dependencies* d : {f.player, f.opponent}) {
            highest = std::max(highest, rootOf(d).y);
            fastest = std::max(fastest, glm::length(d->player->rootPhysics->velocity()));
        }
        float gap = glm::length(flat(rootOf(f.player) - rootOf(f.opponent)));
        closest = std::min(closest, gap);
        if (reachedAt < 0 && gap < 2) reachedAt = t;
        BK_Dependencies* both[2] = {f.player, f.opponent};
        for (int i = 0; i < 2; ++i) {
            bool any = strikeHeld(*both[i]->inputs);
            if (any && !held[i]) ++strikes[i];
            held[i] = any;
        }
    });
    LabReport& r = run.report();
    r.value("start_gap_m", startGap, 2);
    r.value("closest_gap_m", closest, 2);
    r.value("seconds_to_reach", reachedAt, 2);
    r.count("player_strikes_raised", strikes[0]);
    r.count("opponent_strikes_raised", strikes[1]);
    r.value("highest_root_m", highest, 2);
    r.value("fastest_root_mps", fastest, 2);
    r.value("camera_z_m", f.player->playerCamera->followCamera->transform().position().z, 2);
    r.flag("player_upright", upright(*f.player));
    r.flag("opponent_upright", upright(*f.opponent));
    r.check(reachedAt >= 0, "the fighters never came within striking distance");
    r.check(strikes[0] > 0, "the player's fighter never raised a strike");
}

} // namespace bk
