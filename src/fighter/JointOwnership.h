#pragma once
// Which of a fighter's moves holds which of its joints this physics step.
// The gait's poses (the lean off balance, the run, the jump, the pose in the
// air and the rest pose) write a joint's target only where no move holds it;
// these are those rules, named once.

namespace bk {

class BK_Controller;
class BK_Inputs;
class BK_State;
class BK_Weapons;

/// A reach or a punch, with either hand, holds both arms and the trunk.
bool strikeHoldsArms(const BK_Controller& c);
/// An arm that aims a gun is the aim's (right: the right arm).
bool aimHoldsArm(const BK_Weapons& w, bool right);
/// A kick holds both legs.
bool kickHoldsLegs(const BK_Controller& c);

/// The lean off balance may bend the body: no run, kneel, reach or punch.
bool leanMayMoveBody(const BK_Inputs& in, const BK_Controller& c);
/// A pose of the gait (off balance, run, jump, in the air) may move this arm:
/// no strike holds the arms and it aims no gun.
bool gaitMayMoveArm(const BK_Controller& c, const BK_Weapons& w, bool right);

/// The rest pose may bring the trunk back: no run, jump, lean off balance,
/// reach or punch.
bool restMayMoveTrunk(const BK_Controller& c, bool offBalance);
/// The rest pose may bring the head back: it tracks nothing, and no run or
/// lean off balance bends it.
bool restMayMoveHead(const BK_Controller& c, bool offBalance);
/// The rest pose may bring this arm back: no run, jump or lean off balance,
/// no punch, no reach with this hand (a reach with the other leaves it) and
/// no aim with it.
bool restMayMoveArm(const BK_Controller& c, const BK_Weapons& w, bool right, bool offBalance);
/// The rest pose may bring the legs back: not knocked out, stepping,
/// kneeling, jumping or kicking.
bool restMayMoveLegs(const BK_State& s, const BK_Controller& c, bool stepping);

} // namespace bk
