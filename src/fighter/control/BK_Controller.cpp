#include "fighter/control/BK_Controller.h"

#include <algorithm>
#include <cmath>

#include "fighter/FighterMotion.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_GrabDetector.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_WeaponHolder.h"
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
} // namespace

void BK_Controller::onStart() {
    SetupHeadTrack();
}

void BK_Controller::SetupHeadTrack() {
    if (Transform* t = headTracker.get()) headTrackInversedRot = glm::inverse(t->localRotation());
}

void BK_Controller::onFrame() {
    Direction();
}

void BK_Controller::onFixedStep() {
    BK_State& state = *dependencies->state;
    const bool inControl = state.isAlive && state.active && !state.isKnockedOut;
    if (standingDrag > 0)
        dependencies->player->rootPhysics->horizontalDrag =
            inControl && state.Grounded() ? standingDrag : 0;
    Rotate();
    if (inControl) {
        Move();
        Jump();
        Kneel();
    }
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
        if (nearest) trackObject = Handle<Transform>(nearest);
        inRange =
            nearest && std::sqrt(best) < headTrackDistance && nearest->object().activeInHierarchy();
    }
    if (inRange) {
        headTracking = true;
        headTracker->setRotation(lookRotation(trackObject->position() - head, kUp));
        ease(*p.headJoint, glm::inverse(headTracker->localRotation()) * headTrackInversedRot,
             lookAtSpeed * 10);
    } else {
        headTracking = false;
    }
    // At most one inactive (or destroyed) entry leaves per step.
    for (auto it = headTrackContainer.begin(); it != headTrackContainer.end(); ++it)
        if (!*it || !(*it)->object().activeInHierarchy()) {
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
            Vec3 f = c->transform().forward(), r = c->transform().right();
            moveDir = normalizedOrZero({f.x * in.key_Inputs.y + r.x * in.key_Inputs.x, 0,
                                        f.z * in.key_Inputs.y + r.z * in.key_Inputs.x});
        }
    }
    if (!isZero(moveDir)) {
        moveDirAcceleration = slerp(moveDirAcceleration, moveDir, accelerationSmoothness * dt);
        rotDir = moveDirAcceleration;
    } else if (deps.state->Grounded()) {
        moveDirAcceleration = slerp(moveDirAcceleration, Vec3(0), deccelerationSmoothness * dt);
    }
}

void BK_Controller::turnToward(const Vec3& d) {
    Quat q = facing(d);
    rotation = q;
    ease(*dependencies->player->rootJoint, glm::inverse(q), turnSmoothness);
}

float BK_Controller::distanceToTarget() const {
    const Transform* target = trackObject.get();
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
    auto trackerForward = [&] { return flatten(headTracker->forward()); };

    if (headTracking && state.balanced && headTracker) turnToward(trackerForward());
    if (!enableRotate) return;
    if (!in.simpleAI) {
        if (Camera* c = cam.followCamera.get()) camDir = flatten(c->transform().forward());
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
    auto normalGait = [&] {
        gait.stepDuration = gait.stepDurationRecord;
        gait.stepHeight = gait.stepHeightRecord;
    };
    if (!in.keyRun_Input && grounded && hasDir) {
        running = false;
        push(walk);
        normalGait();
    } else if (!grounded && hasDir) {
        running = false;
        push(1.2f * walk);
        normalGait();
    } else if (in.keyRun_Input && grounded && hasDir) {
        running = true;
        push(run);
        gait.stepDuration = 0.4f * gait.stepDurationRecord;
        gait.stepHeight = 3 * gait.stepHeightRecord;
    } else if (!in.keyRun_Input) {
        running = false;
    }
}

void BK_Controller::Jump() {
    if (!enableJump) return;
    BK_Dependencies& deps = *dependencies;
    BK_State& state = *deps.state;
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
        kneeling = false;
        return;
    }
    kneeling = true;
    BK_Player& p = *dependencies->player;
    ease(*p.legLeftJoint, euler(100, 0, 0), 8);
    ease(*p.footLeftJoint, euler(-130, 0, 0), 8);
    ease(*p.legRightJoint, euler(100, 0, 0), 8);
    ease(*p.footRightJoint, euler(-130, 0, 0), 8);
}

// The mirrored fields of one hand and leg, so that each move is written once.
struct BK_Controller::Side {
    bool right;
    float mirror; // +1 left, -1 right: the sign of the mirrored pose angles
    ConfigurableJoint& arm;
    ConfigurableJoint& hand;
    ConfigurableJoint& leg;
    ConfigurableJoint& foot;
    const JointDrive& armRecord;
    const JointDrive& handRecord;
    const JointDrive& legRecord;
    const JointDrive& footRecord;
    const Quat& legRest;
    const Quat& footRest;
    RigidBody& footBody;
    RigidBody* shoe;
    BK_WeaponHolder* holder;
    BK_GrabDetector* detector;
    bool weaponAssigned;
    bool shooting;
    bool armInput;
    bool punchInput;
    bool kickInput;
    bool& reachingFlag;
    Quat& armTarget;
    bool& punchingFlag;
    float& punchRamp;
    bool& kickingFlag;
    bool otherKicking;
    float& kickRamp;
    bool& grabbingFlag;
    Handle<RigidBody>& heldPart;
    std::vector<Handle<RigidBody>>& heldBodies;
    void (BK_Controller::*resetPunch)();
    void (BK_Controller::*resetKick)();

    bool armAttached() const { return arm.connectedBody && hand.connectedBody; }
    bool legAttached() const { return leg.connectedBody && foot.connectedBody; }
    Handle<ConfigurableJoint>& holdJoint() const {
        return right ? detector->connectedJointRight : detector->connectedJointLeft;
    }
};

BK_Controller::Side BK_Controller::side(bool right) {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_Procedural& proc = *deps.procedural;
    const BK_Inputs& in = *deps.inputs;
    BK_Weapons& w = *deps.weapons;
    // Each value names its field (the compiler rejects them out of order), so a
    // misplaced one cannot swap a left part for a right one.
    if (!right)
        return {.right = false,
                .mirror = 1,
                .arm = *p.armLeftJoint,
                .hand = *p.handLeftJoint,
                .leg = *p.legLeftJoint,
                .foot = *p.footLeftJoint,
                .armRecord = p.armLeftJointDrive,
                .handRecord = p.handLeftJointDrive,
                .legRecord = p.legLeftJointDrive,
                .footRecord = p.footLeftJointDrive,
                .legRest = proc.legLeftTarget,
                .footRest = proc.footLeftTarget,
                .footBody = *p.footLeftPhysics,
                .shoe = leftShoe.get(),
                .holder = w.equipLeft.get(),
                .detector = grabDetectLeft.get(),
                .weaponAssigned = w.weaponAssignedLeft,
                .shooting = w.shootingLeft,
                .armInput = in.mouseLeft_input,
                .punchInput = in.keyPunchLeft_Input,
                .kickInput = in.keyKickLeft_Input,
                .reachingFlag = reachingLeft,
                .armTarget = proc.targetRotationLeft,
                .punchingFlag = punchingLeft,
                .punchRamp = punchLeftRamp,
                .kickingFlag = kickingLeft,
                .otherKicking = kickingRight,
                .kickRamp = kickLeftRamp,
                .grabbingFlag = grabbingLeft,
                .heldPart = otherPlayerPartGrabLeft,
                .heldBodies = grabLeftOtherPlayerPhysics,
                .resetPunch = &BK_Controller::ResetPunchLeft,
                .resetKick = &BK_Controller::ResetKickLeft};
    return {.right = true,
            .mirror = -1,
            .arm = *p.armRightJoint,
            .hand = *p.handRightJoint,
            .leg = *p.legRightJoint,
            .foot = *p.footRightJoint,
            .armRecord = p.armRightJointDrive,
            .handRecord = p.handRightJointDrive,
            .legRecord = p.legRightJointDrive,
            .footRecord = p.footRightJointDrive,
            .legRest = proc.legRightTarget,
            .footRest = proc.footRightTarget,
            .footBody = *p.footRightPhysics,
            .shoe = rightShoe.get(),
            .holder = w.equipRight.get(),
            .detector = grabDetectRight.get(),
            .weaponAssigned = w.weaponAssignedRight,
            .shooting = w.shootingRight,
            .armInput = in.mouseRight_input,
            .punchInput = in.keyPunchRight_Input,
            .kickInput = in.keyKickRight_Input,
            .reachingFlag = reachingRight,
            .armTarget = proc.targetRotationRight,
            .punchingFlag = punchingRight,
            .punchRamp = punchRightRamp,
            .kickingFlag = kickingRight,
            .otherKicking = kickingLeft,
            .kickRamp = kickRightRamp,
            .grabbingFlag = grabbingRight,
            .heldPart = otherPlayerPartGrabRight,
            .heldBodies = grabRightOtherPlayerPhysics,
            .resetPunch = &BK_Controller::ResetPunchRight,
            .resetKick = &BK_Controller::ResetKickRight};
}

void BK_Controller::ease(ConfigurableJoint& joint, const Quat& q, float rate) const {
    easeJoint(joint, q, engine().time.fixedDeltaTime, rate);
}

namespace {

// Moves the ramp toward its ceiling by 2.5 h of the gap, h the physics step.
void rampToward(float& ramp, float cap, float h) {
    ramp += (cap - ramp) * std::clamp(2.5f * h, 0.0f, 1.0f);
}

// The hub of the fighter the body belongs to, if any.
BK_Dependencies* hubOf(const RigidBody& b) {
    return b.transform().root().object().getComponent<BK_Dependencies>();
}

} // namespace

// ---------------------------------------------------------------- reach

void BK_Controller::Reach() {
    if (!enableReach) return;
    reachHand(side(false));
    reachHand(side(true));

    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_Procedural& proc = *deps.procedural;
    if (reaching) {
        float h = engine().time.fixedDeltaTime;
        proc.bendTargetRotation = proc.bendTargetRotation *
                                  euler(deps.inputs->mouse_Inputs.y * reachSensitivity * h, 0, 0);
        ease(*p.bodyLowerJoint, proc.bendTargetRotation, 8);
        ease(*p.bodyUpperJoint, proc.bendTargetRotation, 8);
    } else if (!punching) {
        proc.bendTargetRotation = proc.bodyUpperTarget;
    }
}

void BK_Controller::reachHand(const Side& s) {
    BK_Player& p = *dependencies->player;
    if (!s.armInput || s.weaponAssigned) {
        if (!s.reachingFlag) return;
        s.reachingFlag = false;
        reaching = false;
        p.bodyLowerJoint->slerpDrive = p.bodyLowerJointDrive;
        p.bodyUpperJoint->slerpDrive = p.bodyUpperJointDrive;
        s.arm.slerpDrive = s.armRecord;
        s.hand.slerpDrive = s.handRecord;
        return;
    }
    // A severed arm or hand cannot reach; its flags stay as they were.
    if (!s.armAttached()) return;
    if (!s.reachingFlag) {
        s.reachingFlag = true;
        reaching = true;
        p.bodyLowerJoint->slerpDrive = p.bodyPoseJointDrive;
        p.bodyUpperJoint->slerpDrive = p.bodyPoseJointDrive;
        s.arm.slerpDrive = p.armsPoseJointDrive;
        s.hand.slerpDrive = p.armsPoseJointDrive;
        s.armTarget = glm::inverse(s.right ? euler(-90, 80, 0) : euler(-90, 280, 0));
    }
    float h = engine().time.fixedDeltaTime;
    s.armTarget =
        s.armTarget * euler(dependencies->inputs->mouse_Inputs.y * reachSensitivity * h, 0, 0);
    ease(s.arm, s.armTarget, 10);
    ease(s.hand, euler(15, 0, 0), 10);
}

// ---------------------------------------------------------------- punch

void BK_Controller::Punch() {
    if (!enablePunch) return;
    punchHand(side(false));
    punchHand(side(true));
}

void BK_Controller::punchHand(const Side& s) {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_WeaponHolder& holder = *s.holder;
    if (s.punchInput && s.armAttached() && !s.shooting) {
        punching = true;
        if (!s.punchingFlag) {
            s.punchingFlag = true;
            s.arm.slerpDrive = p.armsPoseJointDrive;
            s.hand.slerpDrive = p.armsPoseJointDrive;
        }
        rampToward(s.punchRamp, 100 * holder.attackForce, engine().time.fixedDeltaTime);
        ease(*p.bodyUpperJoint, euler(0, 30 * s.mirror, 0), 20);
        ease(s.arm, euler(30, 15 * s.mirror, 0), 15);
        ease(s.hand, euler(120, 0, 0), 15);
        if (s.weaponAssigned)
            if (auto* w = holder.object().getComponentInChildren<BK_WeaponAttributes>())
                w->OnAttackMode();
    }
    if (s.punchingFlag && !s.punchInput) {
        s.punchingFlag = false;
        s.arm.slerpDrive = p.noJointDrive;
        s.hand.slerpDrive = p.noJointDrive;
        Vec3 from = holder.attackPoint->position();
        Vec3 d = headTracking && trackObject ? normalizedOrZero(trackObject->position() - from)
                                             : p.rootPhysics->transform().forward();
        holder.weaponPhysics->addForceAtPosition(d * s.punchRamp, from, ForceMode::Impulse);
        punching = false;
        s.punchRamp = 0;
        deps.sound->PlayRandom(holder.attackSounds, holder.transform().position());
        invoke(s.resetPunch, 0.2f);
    }
}

void BK_Controller::ResetPunchLeft() {
    resetPunch(side(false));
}

void BK_Controller::ResetPunchRight() {
    resetPunch(side(true));
}

void BK_Controller::resetPunch(const Side& s) {
    // Held again: the new wind-up owns the drives.
    if (s.punchInput) return;
    s.arm.slerpDrive = s.armRecord;
    s.hand.slerpDrive = s.handRecord;
    if (s.weaponAssigned)
        if (auto* w = s.holder->object().getComponentInChildren<BK_WeaponAttributes>())
            w->OnStandbyMode();
}

// ---------------------------------------------------------------- kick

void BK_Controller::Kick() {
    if (!enableKick) return;
    kickLeg(side(false));
    kickLeg(side(true));
}

void BK_Controller::kickLeg(const Side& s) {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_State& state = *deps.state;
    RigidBody& root = *p.rootPhysics;
    auto feetActive = [&p] {
        return p.footLeftPhysics->object().activeInHierarchy() &&
               p.footRightPhysics->object().activeInHierarchy();
    };
    // On the ground one leg kicks at a time; in the air both may.
    if (s.kickInput && s.legAttached() && (!s.otherKicking || !state.Grounded())) {
        kicking = true;
        s.kickingFlag = true;
        if (s.right) {
            s.leg.slerpDrive = s.legRecord;
            s.foot.slerpDrive = s.footRecord;
        }
        rampToward(s.kickRamp, 100 * kickForce, engine().time.fixedDeltaTime);
        ease(s.leg, euler(120, 0, 0), 15);
        ease(s.foot, euler(-90, 0, 0), 12);
        s.leg.slerpDrive.maximumForce = s.foot.slerpDrive.maximumForce = kickWindUpTorque;
        bool support = s.right
                           ? state.Grounded() && feetActive()
                           : state.Grounded() && static_cast<bool>(p.legRightJoint->connectedBody);
        if (support) root.addForce(kUp * supportForce * 100.0f, ForceMode::Force);
    }
    if (s.kickingFlag && !s.kickInput) {
        s.kickingFlag = false;
        s.leg.slerpDrive = p.noJointDrive;
        s.foot.slerpDrive = p.noJointDrive;
        RigidBody& shoe = s.shoe ? *s.shoe : s.footBody;
        bool aimed = headTracking && trackObject && !state.Grounded();
        Vec3 d = aimed ? normalizedOrZero(trackObject->position() - shoe.position())
                       : root.transform().forward();
        shoe.addForce(d * s.kickRamp, ForceMode::VelocityChange);
        bool hop;
        if (s.right)
            hop = state.Grounded();
        else if (aimed)
            hop = state.Grounded() && feetActive();
        else
            hop = state.Grounded() && static_cast<bool>(p.legLeftJoint->connectedBody);
        if (hop) root.addForce(kUp * s.kickRamp / 3.0f, ForceMode::Impulse);
        kicking = false;
        s.kickRamp = 0;
        deps.sound->PlayRandom(deps.sound->attackSounds, s.footBody.position());
        invoke(s.resetKick, 0.3f);
    }
}

void BK_Controller::ResetKickLeft() {
    resetKick(side(false));
}

void BK_Controller::ResetKickRight() {
    resetKick(side(true));
}

void BK_Controller::resetKick(const Side& s) {
    s.leg.slerpDrive = s.legRecord;
    s.foot.slerpDrive = s.footRecord;
    s.leg.targetRotation = s.legRest;
    s.foot.targetRotation = s.footRest;
}

// ---------------------------------------------------------------- grab

void BK_Controller::Grab() {
    if (!enableGrab) return;
    Side left = side(false), right = side(true);
    holdHand(left);
    holdHand(right);
    // Held in both hands: the left hand's catch stays limp.
    RigidBody* l = otherPlayerPartGrabLeft.get();
    RigidBody* r = otherPlayerPartGrabRight.get();
    BK_Dependencies* held = l && r && hubOf(*r) ? hubOf(*l) : nullptr;
    if (held) held->state->isBeingPickedUp = true;
}

void BK_Controller::holdHand(const Side& s) {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_State& state = *deps.state;
    BK_GrabDetector& detector = *s.detector;

    if (state.Grounded() && s.reachingFlag && !s.weaponAssigned && detector.detectedObject &&
        s.hand.connectedBody) {
        if (detector.collisionDetected && !s.grabbingFlag) {
            s.grabbingFlag = true;
            auto& j = detector.object().addComponent<ConfigurableJoint>();
            s.holdJoint() = &j;
            j.connectedBody = detector.detectedObject;
            j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
            j.slerpDrive = p.grabJointDrive;
            // Held at the hand's node, the fist.
            RigidBody& caught = *detector.detectedObject;
            if (BK_Dependencies* other = hubOf(caught)) {
                BK_Player& held = *other->player;
                s.heldPart = &caught;
                // The held fighter's parts, the ones that feel impacts, are lifted with it.
                s.heldBodies.clear();
                std::vector<RigidBody*> bodies;
                if (RigidBody* c = held.playerContainer.get())
                    c->object().getComponentsInChildren(bodies, true);
                for (RigidBody* b : bodies)
                    if (b->object().getComponent<BK_ImpactDetect>()) s.heldBodies.emplace_back(b);
                other->state->isBeingPickedUp = true;
                if (ConfigurableJoint* r = held.rootJoint.get()) r->slerpDrive = p.noJointDrive;
            }
        }
        if (s.grabbingFlag && s.heldPart) {
            s.heldPart->addForce(kUp * grabForce, ForceMode::VelocityChange);
            for (const Handle<RigidBody>& h : s.heldBodies)
                if (RigidBody* b = h.get())
                    b->addForce(kUp * grabForce / 3.0f, ForceMode::VelocityChange);
            p.footLeftPhysics->addForce(-kUp * 2.0f * grabForce, ForceMode::VelocityChange);
            p.footRightPhysics->addForce(-kUp * 2.0f * grabForce, ForceMode::VelocityChange);
        }
    }

    if (s.grabbingFlag &&
        (!s.armInput || state.isKnockedOut || !state.isAlive || s.weaponAssigned)) {
        s.grabbingFlag = false;
        if (ConfigurableJoint* j = s.holdJoint().get()) {
            detector.detectedObject.reset();
            detector.collisionDetected = false;
            engine().destroy(*j);
            s.holdJoint().reset();
        }
    }

    if (!s.grabbingFlag && (s.heldPart || !s.heldBodies.empty())) {
        if (RigidBody* held = s.heldPart.get())
            if (BK_Dependencies* other = hubOf(*held)) other->state->isBeingPickedUp = false;
        s.heldPart.reset();
        s.heldBodies.clear();
    }
}

} // namespace bk
