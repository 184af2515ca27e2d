// The controller's hooks, head tracking, turning and locomotion. Its limb
// moves are in BK_ControllerHands.cpp (reach, grab) and
// BK_ControllerStrikes.cpp (punch, kick), on the sides of BK_ControllerSide.h.
#include "fighter/control/BK_Controller.h"

#include <algorithm>
#include <cmath>

#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {
// The rotation whose forward axis points along d, up as near world up.
Quat facing(const Vec3& d) {
    return lookRotation(d, kUp);
}

// Below this ground speed beyond its own a fighter stands rather than being
// carried off, m/s.
constexpr float kCarriedSpeedFloor = 0.1f;
} // namespace

void BK_Controller::onStart() {
    SetupHeadTrack();
}

void BK_Controller::SetupHeadTrack() {
    // Must be taken before HeadTracking() first turns the tracker, or an already turned pose would
    // count as rest.
    if (Transform* t = headTracker.get()) headTrackInversedRot = glm::inverse(t->localRotation());
}

void BK_Controller::onFrame() {
    Direction();
}

void BK_Controller::onFixedStep() {
    BK_State& state = *dependencies->state;
    const bool inControl = state.isAlive && state.active && !state.isKnockedOut;
    // With both drags at 0 the root's horizontalDrag is not written at all, so a value set
    // elsewhere stands.
    if (standingDrag > 0 || carriedDrag > 0) {
        // Carried off by something else (a shove, a blow), the feet dig in.
        const bool carried = dependencies->procedural->carriedSpeed() > kCarriedSpeedFloor;
        const float drag = carried ? std::max(carriedDrag, standingDrag) : standingDrag;
        dependencies->player->rootPhysics->horizontalDrag =
            inControl && state.Grounded() ? drag : 0;
    }
    // Runs before HeadTracking(), so it turns by the target and headTracking flag left from the
    // previous step. It also runs while limp, which keeps the joint's target facing up to date.
    Rotate();
    if (inControl) {
        Move();
        Jump();
        Kneel();
    }
    // Looser than inControl: active is not required, so a fighter limp from a fall can still
    // track, reach and strike.
    if (state.isAlive && !state.isKnockedOut) {
        HeadTracking();
        Reach();
        Punch();
        Kick();
    }
    // Even knocked out or dead, so that holds are let go.
    Grab();
}

void BK_Controller::HeadTracking() {
    if (!enableHeadTracking || !headTracker) return;
    BK_Player& p = *dependencies->player;
    Vec3 head = p.headPhysics->transform().position();
    headTracker->setPosition(head);
    bool inRange = false;
    if (!headTrackContainer.empty()) {
        // Nearest by squared distance; the earlier entry wins a tie.
        float best = 0;
        Transform* nearest = nullptr;
        for (const Handle<Transform>& h : headTrackContainer) {
            Transform* t = h.get();
            if (!t) continue;
            Vec3 d = t->position() - head;
            float d2 = glm::dot(d, d);
            if (!nearest || d2 < best) {
                nearest = t;
                best = d2;
            }
        }
        // Set even when the nearest object is out of range, so trackObject can be a target the
        // head is not following.
        if (nearest) trackObject = Handle<Transform>(nearest);
        // Only the nearest entry is considered. If it is inactive, the head does not track this
        // step, even with an active one further off.
        inRange =
            nearest && std::sqrt(best) < headTrackDistance && nearest->object().activeInHierarchy();
    }
    if (inRange) {
        headTracking = true;
        headTracker->setRotation(lookRotation(trackObject->position() - head, kUp));
        // The default rate is 150, so a 0.02 s step gives 3, clamped to 1: the joint's target
        // takes the new rotation in a single step.
        ease(*p.headJoint, glm::inverse(headTracker->localRotation()) * headTrackInversedRot,
             lookAtSpeed * 10);
    } else {
        headTracking = false;
    }
    // At most one inactive (or destroyed) entry leaves per step.
    for (auto it = headTrackContainer.begin(); it != headTrackContainer.end(); ++it)
        if (!*it || !(*it)->object().activeInHierarchy()) {
            // Erasing invalidates the iterator, so the loop has to stop here.
            headTrackContainer.erase(it);
            break;
        }
}

void BK_Controller::Direction() {
    BK_Dependencies& deps = *dependencies;
    const BK_Inputs& in = *deps.inputs;
    float dt = engine().time.deltaTime();
    if (!in.simpleAI) {
        const BK_Camera& cam = *deps.playerCamera;
        if (!cam.cameraRotation) {
            // The stick's up is away from the camera and its right is the
            // camera's right. The player's camera (negative offset) looks down
            // -z with -x on its right, so both axes take the offset's sign.
            moveDir =
                kForward * cam.offset * in.key_Inputs.y + kRight * cam.offset * in.key_Inputs.x;
            moveDir.y = 0;
            moveDir = normalizedOrZero(moveDir);
        } else if (Camera* c = cam.followCamera.get()) {
            // Dropping the height and normalizing keeps moveDir at length 1 however far the camera
            // is pitched.
            Vec3 f = c->transform().forward(), r = c->transform().right();
            moveDir = normalizedOrZero({f.x * in.key_Inputs.y + r.x * in.key_Inputs.x, 0,
                                        f.z * in.key_Inputs.y + r.z * in.key_Inputs.x});
        }
    }
    if (!isZero(moveDir)) {
        // At 60 frames per second the default rate covers 3 / 60 = 5% of the way per frame.
        moveDirAcceleration = slerp(moveDirAcceleration, moveDir, accelerationSmoothness * dt);
        rotDir = moveDirAcceleration;
    } else if (deps.state->Grounded()) {
        // Dies away on the ground alone; in the air with no direction given, the last value is
        // kept.
        moveDirAcceleration = slerp(moveDirAcceleration, Vec3(0), deccelerationSmoothness * dt);
    }
}

void BK_Controller::turnToward(const Vec3& d) {
    Quat q = facing(d);
    rotation = q;
    // The joint target takes the inverse of the facing. The default rate of 15 covers 0.3 of the
    // remaining turn in a 0.02 s step.
    ease(*dependencies->player->rootJoint, glm::inverse(q), turnSmoothness);
}

float BK_Controller::distanceToTarget() const {
    const Transform* target = trackObject.get();
    // Zero reads as closer than the 1.5 m limit in Rotate(), so having no target blocks those
    // turns.
    if (!target) return 0;
    return glm::length(dependencies->player->rootPhysics->transform().position() -
                       target->position());
}

void BK_Controller::Rotate() {
    BK_Dependencies& deps = *dependencies;
    const BK_Inputs& in = *deps.inputs;
    const BK_State& state = *deps.state;
    const BK_Camera& cam = *deps.playerCamera;
    const BK_Weapons& weapons = *deps.weapons;
    bool shooting = weapons.shootingLeft || weapons.shootingRight;
    // Dereferences headTracker, so each use below checks the handle first.
    auto trackerForward = [&] { return flatten(headTracker->forward()); };

    // Comes before the enableRotate test, so target tracking turns the fighter even with that
    // switch off. A later turnToward() in the same step eases on from this result: two calls
    // toward one target cover 1 - 0.7 * 0.7 = 0.51 of the turn by default.
    if (headTracking && state.balanced && headTracker) turnToward(trackerForward());
    if (!enableRotate) return;
    if (!in.simpleAI) {
        if (Camera* c = cam.followCamera.get()) camDir = flatten(c->transform().forward());
        // Moving takes precedence over tracking, and shooting over both, so that the body faces
        // where the camera aims.
        if (glm::length(moveDir) > 0 && cam.cameraRotation && !shooting)
            turnToward(moveDir);
        else if (shooting)
            turnToward(camDir);
        else if (headTracking && cam.cameraRotation && state.balanced &&
                 distanceToTarget() > 1.5f && !grabbingLeft && !grabbingRight && headTracker)
            turnToward(trackerForward());
    }
    if (!cam.cameraRotation && !in.simpleAI) {
        if (in.keyLook_Input) {
            ConfigurableJoint& root = *deps.player->rootJoint;
            Vec3 e = eulerAngles(root.targetRotation);
            // Changes the yaw directly, without easing: a mouse input of 1 turns it 15 * 1.1 *
            // 0.02 = 0.33 degrees in a 0.02 s step. chosenFacing() is not updated on this path.
            e.y += turnSmoothness * 1.1f * in.mouse_Inputs.x * engine().time.fixedDeltaTime;
            root.targetRotation = euler(e);
        } else if (glm::length(moveDir) > 0) {
            turnToward(moveDir);
        } else if (headTracking && !grabbingLeft && !grabbingRight && state.balanced &&
                   headTracker) {
            turnToward(trackerForward());
        }
    }
    if (in.simpleAI && headTracking && distanceToTarget() > 1.5f && headTracker)
        turnToward(trackerForward());
}

void BK_Controller::push(const Vec3& t) {
    RigidBody& root = *dependencies->player->rootPhysics;
    Vec3 v = root.velocity();
    // Velocity mode closes the whole horizontal gap at once: at 2 m/s with a target of 5.5 it adds
    // 3.5. Acceleration mode balances at ten times the target unless drag holds it back; friction
    // aside, a target of 5.5 with a drag of 9 settles at 55 / (1 + 9) = 5.5 m/s.
    if (velocityMode)
        root.addForce({t.x - v.x, t.y, t.z - v.z}, ForceMode::VelocityChange);
    else
        root.addForce({10 * t.x - v.x, 10 * t.y, 10 * t.z - v.z}, ForceMode::Acceleration);
}

void BK_Controller::Move() {
    if (!enableMove || kicking) return;
    BK_Dependencies& deps = *dependencies;
    const BK_Inputs& in = *deps.inputs;
    BK_Procedural& gait = *deps.procedural;

    // Velocity mode follows the eased direction with its sign reversed; acceleration mode uses
    // moveDir as it is.
    Vec3 walk = velocityMode ? -moveDirAcceleration * moveVelocity : moveDir * moveVelocity;
    Vec3 run = velocityMode ? -moveDirAcceleration * runVelocity : moveDir * runVelocity;
    auto clampToMaximum = [this](Vec3& t) {
        float len = glm::length(t);
        if (len > maximumVelocity)
            t = {t.x / len * maximumVelocity, 0, t.z / len * maximumVelocity};
    };
    clampToMaximum(walk);
    clampToMaximum(run);

    bool grounded = deps.state->Grounded();
    bool hasDir = !isZero(moveDir);
    if (!in.keyRun_Input && grounded && hasDir) {
        running = false;
        push(walk);
        gait.setPace(BK_Procedural::Pace::Authored);
    } else if (!grounded && hasDir) {
        running = false;
        // The factor is applied after the clamp, so a push in the air can exceed maximumVelocity:
        // a walk target of 10 becomes 12. The run key has no effect here.
        push(1.2f * walk);
        gait.setPace(BK_Procedural::Pace::Authored);
    } else if (in.keyRun_Input && grounded && hasDir) {
        running = true;
        push(run);
        gait.setPace(BK_Procedural::Pace::Running);
    } else if (!in.keyRun_Input) {
        // With the run key held but no direction given, no branch applies and running keeps its
        // value.
        running = false;
    }
}

void BK_Controller::Jump() {
    if (!enableJump) return;
    BK_Dependencies& deps = *dependencies;
    BK_State& state = *deps.state;
    // The test on jumping stops a held key from restarting the sound while the push is still on.
    if (state.Grounded() && deps.inputs->keyJump_Input && !jumping) {
        jumping = true;
        jumped = true;
        BK_Sound& sound = *deps.sound;
        sound.PlayRandom(sound.jumpSounds, deps.player->headPhysics->transform().position());
    }
    if (jumping) {
        RigidBody& root = *deps.player->rootPhysics;
        jumpTimer += engine().time.fixedDeltaTime;
        root.addForce(kUp * jumpVelocity, ForceMode::VelocityChange);
        Vec3 v = root.velocity();
        // Each step adds jumpVelocity again, so ten steps at the default 5 would sum to 50 m/s
        // without this cap. Horizontal speed is left alone.
        if (v.y > maximumJumpVelocity) root.setVelocity({v.x, maximumJumpVelocity, v.z});
        if (state.isKnockedOut) {
            jumping = false;
            jumpTimer = 0;
        }
    }
    if (jumpTimer > jumpDuration) {
        jumping = false;
        jumpTimer = 0;
    }
}

void BK_Controller::Kneel() {
    if (!enableKneel) return;
    if (!dependencies->inputs->keyKneel_Input) {
        // Clears the flag alone; the legs are not eased back here.
        kneeling = false;
        return;
    }
    kneeling = true;
    BK_Player& p = *dependencies->player;
    // Thigh and shin fold in opposite directions, alike on both sides. Rate 8 covers 0.16 of the
    // remaining angle in a 0.02 s step.
    ease(*p.legLeftJoint, euler(100, 0, 0), 8);
    ease(*p.footLeftJoint, euler(-130, 0, 0), 8);
    ease(*p.legRightJoint, euler(100, 0, 0), 8);
    ease(*p.footRightJoint, euler(-130, 0, 0), 8);
}

void BK_Controller::ease(ConfigurableJoint& joint, const Quat& q, float rate) const {
    // Scales by the physics step, so this belongs in code run from onFixedStep(); calls made per
    // frame would ease at a speed that varies with the frame rate.
    easeJoint(joint, q, engine().time.fixedDeltaTime, rate);
}

} // namespace bk
