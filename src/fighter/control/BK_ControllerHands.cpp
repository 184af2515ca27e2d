// The controller's reach and grab.
#include <vector>

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_ControllerSide.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_WeaponHolder.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// The hub of the fighter the body belongs to, if any.
BK_Dependencies* hubOf(const RigidBody& b) {
    // Only the root of the body's hierarchy is asked, so a loose prop, or a part that no longer
    // hangs under its fighter, gives null.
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
        // The mouse's vertical motion is added to the bend step by step. With a mouse value of 2,
        // a sensitivity of 100 and a step of 0.02, the target turns by 4 degrees about x.
        proc.bendTargetRotation = proc.bendTargetRotation *
                                  euler(deps.inputs->mouse_Inputs.y * reachSensitivity * h, 0, 0);
        ease(*p.bodyLowerJoint, proc.bendTargetRotation, 8);
        ease(*p.bodyUpperJoint, proc.bendTargetRotation, 8);
    } else if (!punching) {
        // With no reach and no punch under way, the bend goes back to the upper body's target, so
        // the next reach starts from there and not from where the last one ended.
        proc.bendTargetRotation = proc.bodyUpperTarget;
    }
}

// Runs one hand's reach: the first step with input swaps in the pose drives, later steps turn the
// arm with the mouse, and the release puts the recorded drives back. A weapon in the hand counts
// as a release.
void BK_Controller::reachHand(const Side& s) {
    BK_Player& p = *dependencies->player;
    if (!s.armInput || s.weaponAssigned) {
        // The drives are restored once, on the step that ends the reach. Doing it on every idle
        // step would overwrite the drives that a punch sets on the same joints.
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
        // The start pose is set once per reach, because the mouse turns below build on it. The yaw
        // of 280 is 80 the other way round, so the two arms mirror each other.
        s.armTarget = glm::inverse(s.right ? euler(-90, 80, 0) : euler(-90, 280, 0));
    }
    float h = engine().time.fixedDeltaTime;
    s.armTarget =
        s.armTarget * euler(dependencies->inputs->mouse_Inputs.y * reachSensitivity * h, 0, 0);
    ease(s.arm, s.armTarget, 10);
    ease(s.hand, euler(15, 0, 0), 10);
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
    // Both hands must hold a part of some fighter. If they hold two different ones, only the left
    // hand's is marked here.
    BK_Dependencies* held = l && r && hubOf(*r) ? hubOf(*l) : nullptr;
    if (held) held->state->isBeingPickedUp = true;
}

// Goes through one hand's hold in order: take hold of the detected body, lift it, let go, then
// clean up. The reachingFlag it tests is kept by reachHand.
void BK_Controller::holdHand(const Side& s) {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_State& state = *deps.state;
    BK_GrabDetector& detector = *s.detector;

    if (state.Grounded() && s.reachingFlag && !s.weaponAssigned && detector.detectedObject &&
        s.hand.connectedBody) {
        if (detector.collisionDetected && !s.grabbingFlag) {
            s.grabbingFlag = true;
            // The joint sits on the detector's object and pulls on the caught body. grabbingFlag,
            // set just before, keeps later steps from adding a second one.
            auto& j = detector.object().addComponent<ConfigurableJoint>();
            s.holdJoint() = &j;
            j.connectedBody = detector.detectedObject;
            j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
            j.slerpDrive = p.grabJointDrive;
            // Held at the hand's node, the fist.
            RigidBody& caught = *detector.detectedObject;
            // A body without a hub is still held by the joint, but heldPart stays empty and the
            // lift below is skipped.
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
            // The caught part gets the full push and each listed part a third. With a grabForce of
            // 0.3, a caught part that is also listed gains 0.4 per step, another listed part 0.1,
            // and each of the holder's feet is pushed down by 0.6.
            s.heldPart->addForce(kUp * grabForce, ForceMode::VelocityChange);
            for (const Handle<RigidBody>& h : s.heldBodies)
                if (RigidBody* b = h.get())
                    b->addForce(kUp * grabForce / 3.0f, ForceMode::VelocityChange);
            p.footLeftPhysics->addForce(-kUp * 2.0f * grabForce, ForceMode::VelocityChange);
            p.footRightPhysics->addForce(-kUp * 2.0f * grabForce, ForceMode::VelocityChange);
        }
    }

    // Leaving the ground only pauses the lift. The hold itself ends on released input, knockout,
    // death or a weapon in the hand.
    if (s.grabbingFlag &&
        (!s.armInput || state.isKnockedOut || !state.isAlive || s.weaponAssigned)) {
        s.grabbingFlag = false;
        if (ConfigurableJoint* j = s.holdJoint().get()) {
            // The detector ignores new contacts while collisionDetected is set, so it must be
            // cleared for the hand to catch anything else.
            detector.detectedObject.reset();
            detector.collisionDetected = false;
            engine().destroy(*j);
            s.holdJoint().reset();
        }
    }

    // The list is tested as well as the part, so that entries are still dropped when the caught
    // body itself is gone.
    if (!s.grabbingFlag && (s.heldPart || !s.heldBodies.empty())) {
        if (RigidBody* held = s.heldPart.get())
            if (BK_Dependencies* other = hubOf(*held)) other->state->isBeingPickedUp = false;
        s.heldPart.reset();
        s.heldBodies.clear();
    }
}

} // namespace bk
