/*
 * Answers from the flags of the controller, weapons, inputs and state whether a pose may write a
 * joint's target. Three "holds" rules name what a move claims, and the "may" rules combine them
 * with further conditions. Nothing is stored, so an answer is only as fresh as the flags.
 */
#include "fighter/JointOwnership.h"

#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Weapons.h"

namespace bk {

bool strikeHoldsArms(const BK_Controller& c) {
    return c.reaching || c.punching;
}

bool aimHoldsArm(const BK_Weapons& w, bool right) {
    return right ? w.shootingRight : w.shootingLeft;
}

bool kickHoldsLegs(const BK_Controller& c) {
    return c.kicking;
}

bool leanMayMoveBody(const BK_Inputs& in, const BK_Controller& c) {
    // The run is read from the input here, while the rest rules read the controller's running
    // flag.
    return !in.keyRun_Input && !c.kneeling && !strikeHoldsArms(c);
}

bool gaitMayMoveArm(const BK_Controller& c, const BK_Weapons& w, bool right) {
    return !strikeHoldsArms(c) && !aimHoldsArm(w, right);
}

bool restMayMoveTrunk(const BK_Controller& c, bool offBalance) {
    return !c.running && !c.jumping && !offBalance && !strikeHoldsArms(c);
}

bool restMayMoveHead(const BK_Controller& c, bool offBalance) {
    return !c.headTracking && !offBalance && !c.running;
}

bool restMayMoveArm(const BK_Controller& c, const BK_Weapons& w, bool right, bool offBalance) {
    // strikeHoldsArms would be too strict here: during a left-hand reach the right arm may still
    // rest, but a punch blocks both.
    const bool reach = right ? c.reachingRight : c.reachingLeft;
    return !c.running && !c.jumping && !offBalance && !reach && !c.punching &&
           !aimHoldsArm(w, right);
}

bool restMayMoveLegs(const BK_State& s, const BK_Controller& c, bool stepping) {
    return !s.isKnockedOut && !stepping && !c.kneeling && !c.jumping && !kickHoldsLegs(c);
}

} // namespace bk
