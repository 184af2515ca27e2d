/*
 * Moves the fighter by easing joint targets a little on every physics step. The frame update
 * places the centre of mass marker; the physics step then decides whether to step, compares that
 * marker with a check point to find the balance, and applies the walk, run, jump and air poses
 * before easing free limbs back to rest. The flags walk and offBalance carry the decisions between
 * these stages, so their order matters. The rest targets must be recorded at start, before
 * anything has moved a joint's target.
 */
#include "fighter/body/BK_Procedural.h"

#include <algorithm>

#include "fighter/FighterMotion.h"
#include "fighter/JointOwnership.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Weapons.h"
#include "platform/scene/Engine.h"

namespace bk {

namespace {

// A joint is attached as long as it has a connected body. The handle itself must be set.
bool attached(const Handle<ConfigurableJoint>& joint) {
    return joint->connectedBody.get() != nullptr;
}

} // namespace

// The fraction closed per call is the fixed time step times the rate. With a step of 0.02 s and a
// rate of 8, each call closes 16% of what remains, so a pose is approached fast at first and then
// ever more slowly.
void BK_Procedural::ease(ConfigurableJoint& joint, const Quat& q, float rate) const {
    easeJoint(joint, q, engine().time.fixedDeltaTime, rate);
}

void BK_Procedural::ease(ConfigurableJoint& joint, float x, float y, float z, float rate) const {
    ease(joint, euler(x, y, z), rate);
}

void BK_Procedural::onStart() {
    // Comes first so that the rest pose is read before any physics step has eased a target away
    // from it.
    Records();
    // The first physics step comes before the first frame: the check point
    // stands level with a centre of mass already placed.
    CenterOfMass();
}

// Takes whatever the joints' targets are at the moment of the call as the rest pose, so a call in
// the middle of a pose would make that pose the one limbs return to.
void BK_Procedural::Records() {
    stepDurationRecord = stepDuration;
    stepHeightRecord = stepHeight;
    BK_Player& p = *dependencies->player;
    rootTarget = p.rootJoint->targetRotation;
    bodyLowerTarget = p.bodyLowerJoint->targetRotation;
    bodyUpperTarget = p.bodyUpperJoint->targetRotation;
    bendTargetRotation = p.bodyUpperJoint->targetRotation;
    headTarget = p.headJoint->targetRotation;
    armLeftTarget = p.armLeftJoint->targetRotation;
    handLeftTarget = p.handLeftJoint->targetRotation;
    armRightTarget = p.armRightJoint->targetRotation;
    handRightTarget = p.handRightJoint->targetRotation;
    legLeftTarget = p.legLeftJoint->targetRotation;
    footLeftTarget = p.footLeftJoint->targetRotation;
    legRightTarget = p.legRightJoint->targetRotation;
    footRightTarget = p.footRightJoint->targetRotation;
}

// Physics steps that fall between two frames all read the same placement of the marker.
void BK_Procedural::onFrame() {
    CenterOfMass();
}

// Adds up mass times position over the root and each part still attached, then divides by the mass
// that was counted. Parts that have come off pull the point no longer. Once step prediction is
// off, the marker is not placed again.
void BK_Procedural::CenterOfMass() {
    if (!enableStepPrediction) return;
    BK_Player& p = *dependencies->player;

    struct Part {
        RigidBody* body;
        ConfigurableJoint* joint;
        ConfigurableJoint* also; // a second joint the part hangs from, if any
        bool legOrFoot;
    };
    // The root is missing here because it starts the sum below and needs no attachment test.
    // Forearms and shins also name the joint above them, since they leave the body with the upper
    // arm or thigh.
    const Part parts[] = {
        {p.bodyLowerPhysics.get(), p.bodyLowerJoint.get(), nullptr, false},
        {p.bodyUpperPhysics.get(), p.bodyUpperJoint.get(), nullptr, false},
        {p.headPhysics.get(), p.headJoint.get(), nullptr, false},
        {p.armLeftPhysics.get(), p.armLeftJoint.get(), nullptr, false},
        {p.armRightPhysics.get(), p.armRightJoint.get(), nullptr, false},
        {p.handLeftPhysics.get(), p.handLeftJoint.get(), p.armLeftJoint.get(), false},
        {p.handRightPhysics.get(), p.handRightJoint.get(), p.armRightJoint.get(), false},
        {p.legLeftPhysics.get(), p.legLeftJoint.get(), nullptr, true},
        {p.legRightPhysics.get(), p.legRightJoint.get(), nullptr, true},
        {p.footLeftPhysics.get(), p.footLeftJoint.get(), p.legLeftJoint.get(), true},
        {p.footRightPhysics.get(), p.footRightJoint.get(), p.legRightJoint.get(), true},
    };

    RigidBody& root = *p.rootPhysics;
    float totalMass = root.mass();
    Vec3 sum = root.mass() * root.position();
    for (const Part& part : parts) {
        // Both joints must hold: a forearm still joined to a torn-off upper arm is not counted.
        bool counts =
            part.joint->connectedBody.get() && (!part.also || part.also->connectedBody.get());
        if (counts) {
            totalMass += part.body->mass();
            sum += part.body->mass() * part.body->position();
        } else if (part.legOrFoot) {
            // Without a whole pair of legs there is nothing to step with.
            enableStepPrediction = false;
        }
    }
    // Also reached in the pass that found a leg missing, so the marker gets one last placement
    // without that leg.
    centerOfMassPoint = sum / totalMass;
    centerMassPoint->setPosition(centerOfMassPoint);
}

// StepPrediction reads the offBalance left by the previous physics step, and Balance then updates
// it for the stages after. Restoring comes last because it depends on what the others decided.
// While the fighter is dead or knocked out, nothing here runs and flags and timers keep their
// values.
void BK_Procedural::onFixedStep() {
    BK_State& state = *dependencies->state;
    if (!state.isAlive || state.isKnockedOut) return;
    StepPrediction();
    Balance();
    Walk();
    Run();
    Jumping();
    InAir();
    RestorePlayerPose();
}

// Each pace is worked out from the recorded values, not the current ones, so repeated calls do not
// compound. From 0.27 s and 0.18, off balance gives 0.189 s and 0.216, and running gives 0.108 s
// and 0.54.
void BK_Procedural::setPace(Pace pace) {
    switch (pace) {
    case Pace::Authored:
        stepDuration = stepDurationRecord;
        stepHeight = stepHeightRecord;
        break;
    case Pace::OffBalance: // shorter, higher steps to catch the body
        stepDuration = stepDurationRecord * 0.7f;
        stepHeight = stepHeightRecord * 1.2f;
        break;
    case Pace::Running:
        stepDuration = 0.4f * stepDurationRecord;
        stepHeight = 3 * stepHeightRecord;
        break;
    }
}

void BK_Procedural::StepPrediction() {
    BK_Dependencies& deps = *dependencies;
    // Tests walk as the previous physics step left it, since it is only reassigned below. Off
    // balance, a step under way is kept even if walk has dropped.
    if (!walk && !offBalance) {
        StepRight = false;
        StepLeft = false;
        stepLeftTimer = 0;
        stepRightTimer = 0;
    }

    if (!isZero(deps.inputs->key_Inputs)) {
        walk = true;
    } else {
        // Without input, stepping needs both an off-balance state and a distance still at or above
        // the lean distance.
        walk = enableStepPrediction && offBalance &&
               glm::distance(centerMassPoint->position(), centerCheckPoint->position()) >=
                   offBalanceLeanDistance;
    }

    // A simpleAI fighter can move without key input, so its move direction counts as well.
    if (deps.inputs->simpleAI && !isZero(deps.controller->moveDir)) walk = true;
}

void BK_Procedural::Balance() {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_Controller& c = *deps.controller;
    const BK_Inputs& in = *deps.inputs;
    const BK_Weapons& w = *deps.weapons;

    Vec3 root = p.rootPhysics->position();
    Vec3 head = p.headPhysics->position();
    // This is the midpoint of root and head: with the root at height 1.0 and the head at 1.6, the
    // check point starts at 1.3.
    Vec3 check = root - (root - head) * 0.5f;
    const bool ownMove = !isZero(c.moveDir) || !deps.state->Grounded() || c.jumping;
    // A fighter slides to a stop from its own walk, run or jump on its feet;
    // only the speed something else gives it beyond that is carried.
    const Vec3 ground = flatten(p.rootPhysics->velocity());
    const float speed = glm::length(ground);
    // While the fighter moves itself, all its speed is its own. After that ownSpeed can only fall:
    // if it has slowed to 0.5 m/s and a shove brings it to 3, ownSpeed stays 0.5 and 2.5 is
    // carried.
    ownSpeed = ownMove ? speed : std::min(ownSpeed, speed);
    carried = std::max(0.0f, speed - ownSpeed);
    // Both are there for the recovery steps: with a leg lost the centre of
    // mass is no longer followed, and the check point stays the midpoint.
    if (enableStepPrediction) {
        if (levelCheckPoint) check.y = centerMassPoint->position().y;
        // Scales the ground velocity down to its carried share. With a lag of 0.1 s and 2.5 of 3
        // m/s carried, the point trails by 0.25 m. A carried speed above zero means speed is above
        // zero too, so the division has a divisor.
        if (checkPointLag > 0 && carried > 0) check -= checkPointLag * carried / speed * ground;
    }
    // Placed before the early return below, so the marker keeps following the body during its own
    // moves.
    centerCheckPoint->setPosition(check);

    if (ownMove) {
        offBalance = false;
        return;
    }

    // Forward is the z axis of the object the markers hang under.
    auto mz = [&] { return centerMassPoint->localPosition().z; };
    auto cz = [&] { return centerCheckPoint->localPosition().z; };

    // With the run key held, the pace is left alone, so the off-balance values do not replace the
    // running ones.
    if (offBalance && !in.keyRun_Input && mz() != cz()) {
        setPace(Pace::OffBalance);
    }

    // Returning here also leaves offBalance as it was, because it is set and settled only in the
    // branches below.
    if (!leanMayMoveBody(in, c)) return;

    float d = glm::distance(centerMassPoint->position(), centerCheckPoint->position());
    // With the default distances, 0.25 to 0.3 m only leans, and beyond 0.3 the fighter is off
    // balance. That state ends only below 0.25, so at 0.27 m a fighter on its way out merely
    // leans, while one recovering is still off balance. The gap keeps the state from flickering
    // around one threshold.
    if (offBalanceLeanDistance <= d && d <= pushUpLeanDistance) {
        // Mass ahead of the check point and mass behind it get mirrored poses. With equal z the
        // offset is purely sideways or vertical, and no lean is applied.
        if (mz() > cz()) {
            ease(*p.bodyLowerJoint, -60, 0, 0, 3);
            ease(*p.bodyUpperJoint, -30, 0, 0, 3);
            ease(*p.headJoint, -50, 0, 0, 5);
        } else if (mz() < cz()) {
            ease(*p.bodyLowerJoint, 60, 0, 0, 3);
            ease(*p.bodyUpperJoint, 30, 0, 0, 3);
            ease(*p.headJoint, 50, 0, 0, 5);
        }
    } else if (d >= pushUpLeanDistance) {
        offBalance = true;
        // The margin sends sideways and slightly backward offsets to this pose too. With the mass
        // 0.1 m behind the check point this branch is taken; at 0.3 m behind, the other one is.
        if (mz() > cz() - 0.25f) {
            ease(*p.bodyLowerJoint, -30, 0, 0, 12);
            ease(*p.bodyUpperJoint, -30, 0, 0, 8);
            ease(*p.headJoint, -50, 0, 0, 8);
            // The flag names the arm: false is the left, true the right. Each arm is asked for
            // separately, so one can be busy while the other takes the pose.
            if (gaitMayMoveArm(c, w, false)) {
                ease(*p.armLeftJoint, glm::inverse(euler(90, 15, 5)), 15);
                ease(*p.handLeftJoint, 15, 0, 0, 10);
            }
            if (gaitMayMoveArm(c, w, true)) {
                ease(*p.armRightJoint, glm::inverse(euler(90, -15, -5)), 15);
                ease(*p.handRightJoint, 15, 0, 0, 10);
            }
        } else if (mz() < cz()) {
            ease(*p.bodyLowerJoint, -60, 0, 0, 12);
            ease(*p.bodyUpperJoint, -30, 0, 0, 8);
            ease(*p.headJoint, 50, 0, 0, 8);
            if (gaitMayMoveArm(c, w, false)) {
                ease(*p.armLeftJoint, glm::inverse(euler(-90, 288, 0)), 15);
                ease(*p.handLeftJoint, 10, 0, 0, 10);
            }
            if (gaitMayMoveArm(c, w, true)) {
                ease(*p.armRightJoint, glm::inverse(euler(-90, 88, 0)), 15);
                ease(*p.handRightJoint, 10, 0, 0, 10);
            }
        }
    } else if (offBalance && !c.running) {
        // A running fighter stays off balance.
        setPace(Pace::Authored);
        offBalance = false;
    }
}

void BK_Procedural::Walk() {
    BK_Dependencies& deps = *dependencies;
    const BK_Controller& c = *deps.controller;
    // Leaving here does not cancel a step: its flag and timer stay as they are, to be continued
    // once the legs are free on the ground.
    if (!deps.state->Grounded() || c.jumping || kickHoldsLegs(c)) return;

    if (walk) {
        // The foot further back steps; a step under way is never interrupted.
        BK_Player& p = *deps.player;
        auto rz = [&] { return p.footRightPhysics->transform().localPosition().z; };
        auto lz = [&] { return p.footLeftPhysics->transform().localPosition().z; };
        // With both feet level, neither step starts and both legs take the standing pose. Each
        // test also checks the other side's flag, so the two steps do not start together.
        if (rz() < lz() && !StepLeft) StepRight = true;
        if (rz() > lz() && !StepRight) StepLeft = true;
    }

    if (StepRight)
        stepPhase(true);
    else if (walk)
        standingLeg(true);

    // Runs after the right side, so a right step that has just ended starts the left one within
    // the same physics step. A left step that ends hands over to the right only on the next.
    if (StepLeft)
        stepPhase(false);
    else if (walk)
        standingLeg(false);
}

void BK_Procedural::stepPhase(bool right) {
    BK_Player& p = *dependencies->player;
    float& timer = right ? stepRightTimer : stepLeftTimer;
    // Time runs on even when walk is off, so a step already begun still ends, only without further
    // lift.
    timer += engine().time.fixedDeltaTime;
    if (walk) {
        // Lifted by pushing the stored rotation's x a little further each step.
        ConfigurableJoint& leg = right ? *p.legRightJoint : *p.legLeftJoint;
        ConfigurableJoint& foot = right ? *p.footRightJoint : *p.footLeftJoint;
        ConfigurableJoint& other = right ? *p.legLeftJoint : *p.legRightJoint;
        // The additions are made once per call and are not scaled by the time step. At a
        // stepHeight of 0.18 the thigh's x grows by 0.0162, the shin's by 0.0216, and the opposite
        // thigh's falls by 0.0108.
        leg.targetRotation.x += stepHeight * 0.09f;
        foot.targetRotation.x += 2 * (stepHeight * 0.06f);
        other.targetRotation.x += (stepHeight * -0.12f) * 0.5f;
    }
    // The phase ends on the first step past the duration: with 0.27 s and a time step of 0.02 s,
    // that is the fourteenth, at 0.28 s.
    if (timer > stepDuration) {
        timer = 0;
        if (right) {
            // The next step is handed to the other leg only while walking; otherwise the gait ends
            // with this one.
            StepRight = false;
            if (walk) StepLeft = true;
        } else {
            StepLeft = false;
            if (walk) StepRight = true;
        }
    }
}

void BK_Procedural::standingLeg(bool right) {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    ConfigurableJoint& leg = right ? *p.legRightJoint : *p.legLeftJoint;
    ConfigurableJoint& foot = right ? *p.footRightJoint : *p.footLeftJoint;
    // The sideways turn is mirrored, so one pose serves both legs.
    float side = right ? -10.0f : 10.0f;
    // The running targets are absolute joint rotations, while the walking ones are turned from the
    // recorded rest pose and so follow how the fighter was set up.
    if (deps.inputs->keyRun_Input) {
        ease(leg, -20, 0, side, 8);
        ease(foot, 0, 0, side, 18);
    } else {
        const Quat& legRest = right ? legRightTarget : legLeftTarget;
        const Quat& footRest = right ? footRightTarget : footLeftTarget;
        ease(leg, normalized(legRest) * euler(-20, 0, side), 8);
        ease(foot, normalized(footRest) * euler(0, 0, side), 18);
    }
}

void BK_Procedural::Run() {
    if (!walk) return;
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    const BK_Controller& c = *deps.controller;
    const BK_Weapons& w = *deps.weapons;

    if (deps.inputs->keyRun_Input) {
        stoppedRunning = false;
        // There is no ground test in this method. With walk on and the run key held during a jump,
        // the trunk is eased here first and then toward the jump pose in the same physics step.
        ease(*p.bodyLowerJoint, -30, 0, 0, 15);
        ease(*p.bodyUpperJoint, -60, 0, 0, 8);
        ease(*p.headJoint, -15, 0, 0, 8);
        if (gaitMayMoveArm(c, w, false)) {
            // The stiffer drive is given only when both joints of the arm still hold. An arm that
            // has lost a part keeps its present drive, and only its targets are eased.
            if (attached(p.armLeftJoint) && attached(p.handLeftJoint)) {
                p.armLeftJoint->slerpDrive = p.armsPoseJointDrive;
                p.handLeftJoint->slerpDrive = p.armsPoseJointDrive;
            }
            ease(*p.armLeftJoint, -60, 0, 0, 8);
            ease(*p.handLeftJoint, 0, 0, 0, 5);
        }
        if (gaitMayMoveArm(c, w, true)) {
            if (attached(p.armRightJoint) && attached(p.handRightJoint)) {
                p.armRightJoint->slerpDrive = p.armsPoseJointDrive;
                p.handRightJoint->slerpDrive = p.armsPoseJointDrive;
            }
            ease(*p.armRightJoint, -60, 0, 0, 8);
            ease(*p.handRightJoint, 0, 0, 0, 5);
        }
    } else if (!stoppedRunning) {
        // The flag makes this happen once after a run rather than on every walking step, so drives
        // set on the arms later are not overwritten. It starts false, so the first walk without
        // the run key passes through here as well.
        stoppedRunning = true;
        p.armLeftJoint->slerpDrive = p.armLeftJointDrive;
        p.handLeftJoint->slerpDrive = p.handLeftJointDrive;
        p.armRightJoint->slerpDrive = p.armRightJointDrive;
        p.handRightJoint->slerpDrive = p.handRightJointDrive;
    }
}

void BK_Procedural::Jumping() {
    BK_Dependencies& deps = *dependencies;
    const BK_Controller& c = *deps.controller;
    if (!c.jumping) return;
    BK_Player& p = *deps.player;
    const BK_Weapons& w = *deps.weapons;

    ease(*p.bodyLowerJoint, 60, 0, 0, 18);
    ease(*p.bodyUpperJoint, 30, 0, 0, 10);
    if (gaitMayMoveArm(c, w, false)) {
        ease(*p.armLeftJoint, -60, 0, 15, 10);
        ease(*p.handLeftJoint, 60, 0, 0, 8);
    }
    if (gaitMayMoveArm(c, w, true)) {
        ease(*p.armRightJoint, -60, 0, -15, 10);
        ease(*p.handRightJoint, 60, 0, 0, 8);
    }
    // During a kick the legs are left to it, while trunk and arms still take the jump pose.
    if (!kickHoldsLegs(c)) {
        // The thighs turn from their rest targets, but the shins go to a fixed rotation.
        ease(*p.legLeftJoint, legLeftTarget * euler(-30, 0, 0), 20);
        ease(*p.footLeftJoint, -120, 0, 0, 18);
        ease(*p.legRightJoint, legRightTarget * euler(-30, 0, 0), 20);
        ease(*p.footRightJoint, -120, 0, 0, 18);
    }
}

void BK_Procedural::InAir() {
    BK_Dependencies& deps = *dependencies;
    const BK_Controller& c = *deps.controller;
    // The jump has its own pose, so this one waits until jumping is over and the fighter is still
    // off the ground.
    if (deps.state->Grounded() || c.jumping) return;
    BK_Player& p = *deps.player;
    const BK_Weapons& w = *deps.weapons;

    // Off balance, the lean's arms stay.
    if (!offBalance && gaitMayMoveArm(c, w, false)) {
        ease(*p.armLeftJoint, glm::inverse(euler(0, -60, 0)), 8);
        ease(*p.handLeftJoint, 60, 0, 0, 5);
    }
    if (!offBalance && gaitMayMoveArm(c, w, true)) {
        ease(*p.armRightJoint, glm::inverse(euler(0, 60, 0)), 8);
        ease(*p.handRightJoint, 60, 0, 0, 5);
    }

    // The root's vertical speed picks the pose. At exactly zero neither branch applies, and trunk
    // and legs keep the targets they have.
    float y = p.rootPhysics->velocity().y;
    if (y > 0) {
        // Rising: knees tucked up.
        ease(*p.bodyLowerJoint, -15, 0, 0, 8);
        ease(*p.bodyUpperJoint, -15, 0, 0, 8);
        if (!kickHoldsLegs(c)) {
            ease(*p.legLeftJoint, 90, 30, 30, 15);
            ease(*p.footLeftJoint, -80, -90, 90, 8);
            ease(*p.legRightJoint, 90, -30, -30, 15);
            ease(*p.footRightJoint, -80, 90, -90, 8);
        }
    } else if (y < 0) {
        // Falling: thighs forward, shins down, ready to land.
        ease(*p.bodyLowerJoint, -30, 0, 0, 8);
        ease(*p.bodyUpperJoint, -30, 0, 0, 8);
        if (!kickHoldsLegs(c)) {
            // Left and right differ only in the sign of the y angle, which mirrors the pose.
            ease(*p.legLeftJoint, normalized(legLeftTarget) * euler(90, 5, 0), 15);
            ease(*p.footLeftJoint, normalized(footLeftTarget) * euler(-90, 0, 0), 8);
            ease(*p.legRightJoint, normalized(legRightTarget) * euler(90, -5, 0), 15);
            ease(*p.footRightJoint, normalized(footRightTarget) * euler(-90, 0, 0), 8);
        }
    }
}

void BK_Procedural::RestorePlayerPose() {
    BK_Dependencies& deps = *dependencies;
    const BK_State& state = *deps.state;
    // An inactive fighter is not pulled back to rest, so its joints keep their last targets.
    if (!state.active) return;
    // Nothing moves between the six ground casts the groups would make, so
    // one answers for all of them.
    if (!deps.state->Grounded()) return;

    BK_Player& p = *deps.player;
    const BK_Controller& c = *deps.controller;
    const BK_Weapons& w = *deps.weapons;
    // At a restorePoseSpeed of 20 and a step of 0.02 s, each call closes 40% of the remaining
    // turn, leaving about 8% after five steps.
    auto restore = [this](ConfigurableJoint& joint, const Quat& rest) {
        ease(joint, rest, restorePoseSpeed);
    };

    // Each group is asked for separately, with offBalance as Balance has just left it, so that a
    // limb held by a lean is not pulled to rest in the same step. The root joint is not restored
    // here.
    if (restMayMoveTrunk(c, offBalance)) {
        restore(*p.bodyLowerJoint, bodyLowerTarget);
        restore(*p.bodyUpperJoint, bodyUpperTarget);
    }
    if (restMayMoveHead(c, offBalance)) restore(*p.headJoint, headTarget);
    if (restMayMoveArm(c, w, false, offBalance)) {
        restore(*p.armLeftJoint, armLeftTarget);
        restore(*p.handLeftJoint, handLeftTarget);
    }
    if (restMayMoveArm(c, w, true, offBalance)) {
        restore(*p.armRightJoint, armRightTarget);
        restore(*p.handRightJoint, handRightTarget);
    }
    // The legs depend on walk rather than on offBalance, since the gait is what drives them on the
    // ground.
    if (restMayMoveLegs(state, c, walk)) {
        restore(*p.legLeftJoint, legLeftTarget);
        restore(*p.footLeftJoint, footLeftTarget);
        restore(*p.legRightJoint, legRightTarget);
        restore(*p.footRightJoint, footRightTarget);
    }
}

} // namespace bk
