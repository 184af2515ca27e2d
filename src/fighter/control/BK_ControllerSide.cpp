/*
 * Gathers what belongs to one side of the fighter into a Side, so that reach, grab, punch and kick
 * can run the same code for left and right. Joints, drives, flags, ramps and targets are bound by
 * reference, so a write through a Side lands in the player, the procedural state or the controller
 * and lasts into the next step. Inputs, weapon state and the other leg's kick are copied when the
 * Side is built. A Side therefore serves one pass and is built anew for the next, and the delayed
 * resets build their own.
 */
#include "fighter/control/BK_ControllerSide.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Weapons.h"

namespace bk {

// The joints and foot bodies are dereferenced here, so they must exist before any move runs, as
// must the player, procedural, inputs and weapons links. Shoe, holder and detector are plain
// pointers and may be null: kickLeg falls back to the foot without a shoe, while punchHand needs
// the holder and holdHand the detector.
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
    // The same fields in the same order, with the mirror sign turned: a punch's 30 degree twist of
    // the upper body becomes -30 here. Only otherKicking crosses over to the opposite leg.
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

} // namespace bk
