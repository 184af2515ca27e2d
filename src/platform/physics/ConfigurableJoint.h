#pragma once
#include "platform/physics/Joint.h"
#include "platform/physics/JointDrive.h"
#include "platform/physics/SoftJointLimit.h"

namespace bk {

// A joint with a motion per axis and a slerp rotation drive.
//
// The joint frame: x along `axis`, y along `secondaryAxis` (made orthogonal),
// z = x × y, all in this object's local space. Angular x is the twist, with
// its own low and high limits; y and z are swings limited by a cone whose
// half-widths are angularYLimit and angularZLimit.
//
// targetRotation is in that frame. Identity holds the relative pose the two
// bodies had when the joint was made; a target T pulls this body to the
// rotation T⁻¹ relative to that pose. So turning a body to face q, about a
// joint to the world made facing forward, is targetRotation = inverse(q).
class ConfigurableJoint : public Joint {
public:
    Vec3 secondaryAxis{0, 1, 0};

    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;

    // Distance from the connected anchor along the limited linear axes, metres.
    SoftJointLimit linearLimit;
    // Degrees (JointRows carries them to the solver in radians).
    SoftJointLimit lowAngularXLimit;
    SoftJointLimit highAngularXLimit;
    SoftJointLimit angularYLimit;
    SoftJointLimit angularZLimit;

    // Read every step; need not be unit length (it is normalised when read).
    Quat targetRotation{1, 0, 0, 0};
    JointDrive slerpDrive;

    void describe(JointRows& rows) const override;
    Vec3 frameSecondaryAxis() const override { return secondaryAxis; }
};

} // namespace bk
