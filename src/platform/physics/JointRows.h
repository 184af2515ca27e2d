#pragma once
#include <limits>

#include "platform/core/Math.h"

namespace bk {

enum class JointMotion { Locked, Limited, Free };

// What a joint asks of the solver this step, in its own frame: per-axis
// motions, limits (radians and metres) and the rotation drive.
struct JointRows {
    JointMotion linear[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    JointMotion angular[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    float linearLimit = 0;
    float linearBounce = 0;
    float twistLow = 0, twistHigh = 0; // about the joint's x axis
    float swingY = 0, swingZ = 0;      // half-widths of the swing cone
    float twistBounce = 0, swingBounce = 0;

    bool drive = false;
    float spring = 0, damper = 0;
    float maxForce = std::numeric_limits<float>::infinity();
    bool acceleration = false;
    // Rotation of this body's joint frame relative to the connected one that
    // the drive pulls toward.
    Quat driveTarget{1, 0, 0, 0};

    // Share of a position error corrected per step by the hard rows.
    float erp = 0.2f;
};

} // namespace bk
