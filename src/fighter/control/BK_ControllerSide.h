#pragma once
// The controller's view of one hand and leg, shared by the files of its limb
// moves. Only BK_Controller's own sources include this.
#include <vector>

#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_GrabDetector.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_WeaponHolder;
class RigidBody;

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

} // namespace bk
