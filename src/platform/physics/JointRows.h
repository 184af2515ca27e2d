#pragma once
#include <limits>

#include "platform/core/Math.h"

namespace bk {

enum class JointMotion { Locked, Limited, Free };

// What a joint asks of the solver this step, in its own frame: per-axis
// motions, limits and the rotation drive. Angles here are in radians (the
// joint components take degrees and convert when they describe themselves).
struct JointRows {
    JointMotion linear[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    JointMotion angular[3] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    float linearLimit = 0; // metres
    float linearBounce = 0;
    float twistLow = 0, twistHigh = 0; // radians, about the joint's x axis
    float swingY = 0, swingZ = 0;      // radians, half-widths of the swing cone
    float twistBounce = 0, swingBounce = 0;

    bool drive = false;
    float spring = 0, damper = 0; // N·m/rad and N·m·s/rad (1/s² and 1/s with acceleration)
    float maxForce = std::numeric_limits<float>::infinity(); // N·m
    bool acceleration = false;
    // Rotation of this body's joint frame relative to the connected one that
    // the drive pulls toward.
    Quat driveTarget{1, 0, 0, 0};

    // Share of a position error corrected per step by the hard rows.
    float erp = 0.2f;
};

} // namespace bk
