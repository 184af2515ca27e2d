#include "game/Autopilot.h"

#include <algorithm>

#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Joystick.h"

namespace bk {

void Autopilot::onEnable() {
    headwayAt_ = -1;
}

void Autopilot::onDisable() {
    if (Joystick* j = Joystick::find(engine(), joystickName)) j->release();
}

void Autopilot::onFrame() {
    Joystick* stick = Joystick::find(engine(), joystickName);
    if (!stick) return;
    BK_Dependencies* f = fighter.get();
    Transform* t = target.get();
    if (!f || !t || !f->state->isAlive) {
        stick->release();
        return;
    }
    const Vec3 root = f->player->rootPhysics->position();
    SceneObject* weapon = weaponToFetch(*f);
    if (weapon != fetching_.get()) {
        fetching_ = weapon;
        headwayAt_ = -1; // a new way to go
    }
    const Vec3 goal = weapon ? weapon->transform().position() : t->position();
    Vec3 d = goal - root;
    d.y = 0;
    const float gap = glm::length(d);
    const double now = engine().time.time();
    // Let go a quarter short of where the fighter's strikes reach (its
    // distance to what it tracks, the other's head): the walk coasts it in,
    // as a player letting go would. One on a terrace above is not in reach.
    // A weapon is let go of well inside the pick-up range, measured as the
    // pick-up measures it.
    const float reach = f->controller->trackObject ? f->controller->distanceToTarget() : gap;
    constexpr float kLetGoShare = 1.25f;
    constexpr float kFetchShare = 0.6f;
    // One lying on the floor is out of reach from where the walk would coast
    // in to: walk on until the strikes reach it.
    constexpr float kLyingDrop = 0.5f; // its pelvis this far below the fighter's, m
    const float letGo = goal.y < root.y - kLyingDrop ? 1.0f : kLetGoShare;
    const bool there = weapon ? glm::distance(goal, root) < kFetchShare * f->weapons->equipRange
                              : reach < letGo * f->inputs->strikeDistance;
    if (there) {
        stick->release();
        headwayAt_ = now;
        headwayGap_ = gap;
        return;
    }
    // No nearer by 0.3 m in 1.5 s: something stands in the way. Step aside
    // for a second, each time to the other side. Held up by one standing
    // above out of the strikes' reach (on a barrel, a terrace), pressing on
    // gets nowhere: back off for a while instead, as a player would, so
    // that it comes down after the fighter (an armless opponent on a barrel
    // and a fighter at its foot stood so until the match's time ran out).
    constexpr float kHeadway = 0.3f;
    constexpr float kAboveRise = 0.5f; // its pelvis this far above the fighter's, m
    constexpr double kStuckSeconds = 1.5, kAsideSeconds = 1.0, kBackOffSeconds = 2.5;
    if (headwayAt_ < 0 || gap < headwayGap_ - kHeadway) {
        headwayAt_ = now;
        headwayGap_ = gap;
    } else if (now >= asideUntil_ && now - std::max(headwayAt_, asideUntil_) > kStuckSeconds) {
        backingOff_ = !weapon && goal.y > root.y + kAboveRise;
        asideUntil_ = now + (backingOff_ ? kBackOffSeconds : kAsideSeconds);
        asideSign_ = -asideSign_;
        headwayGap_ = gap;
    }
    // Right under a target out of reach (on a terrace above) there is no way
    // to go. The stick's up is up the screen and its right is right: steer
    // along the camera's flattened axes. A fighter in velocity mode pushes
    // against the stick's direction.
    Vec3 want = normalizedOrZero(d);
    if (now < asideUntil_)
        want = backingOff_ ? -want : normalizedOrZero(want + asideSign_ * Vec3(want.z, 0, -want.x));
    if (f->controller->velocityMode) want = -want;
    Vec2 axes{0};
    if (Camera* c = f->playerCamera->followCamera.get()) {
        Vec3 fw = normalizedOrZero(flatten(c->transform().forward()));
        Vec3 rt = normalizedOrZero(flatten(c->transform().right()));
        axes = {glm::dot(want, rt), glm::dot(want, fw)};
    }
    stick->drive(axes);
}

SceneObject* Autopilot::weaponToFetch(const BK_Dependencies& f) const {
    const BK_Weapons& w = *f.weapons;
    // The fighter tries its left hand first whenever both are empty, so with
    // that hand gone or a weapon in either, there is nothing to fetch.
    if (w.weaponAssignedLeft || w.weaponAssignedRight || w.severedHand(false) ||
        w.attachPending(false) || w.attachPending(true))
        return nullptr;
    const Vec3 root = f.player->rootPhysics->position();
    SceneObject* best = nullptr;
    float bestGap = 0;
    for (const Handle<SceneObject>& h : w.weapons) {
        SceneObject* o = h.get();
        const BK_WeaponAttributes* a = o ? o->getComponent<BK_WeaponAttributes>() : nullptr;
        const RigidBody* body = a ? a->weaponPhysics.get() : nullptr;
        if (!body || a->weaponAssigned || a->attachPending || a->pierced) continue;
        // Lying still on the fighter's own floor: not falling in, not on a
        // terrace above or a ledge below.
        const Vec3 p = o->transform().position();
        constexpr float kStill = 0.5f, kFloorBelowRoot = 1.6f;
        if (glm::length(body->velocity()) > kStill || p.y > root.y ||
            p.y < root.y - kFloorBelowRoot)
            continue;
        const float gap = glm::length(flatten(p - root));
        if (!best || gap < bestGap) {
            best = o;
            bestGap = gap;
        }
    }
    return best;
}

} // namespace bk
