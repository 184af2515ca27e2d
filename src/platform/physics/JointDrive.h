#pragma once
#include <cstdint>
#include <limits>

namespace bk {

// A joint's rotation drive: an implicit spring-damper toward the target
// rotation. Giving a drive to a joint copies it; change it and give it again.
struct JointDrive {
    // Torque per radian the rotation is off its target, N·m/rad.
    float spring = 0;
    // Torque per rad/s of relative spin, N·m·s/rad.
    float damper = 0;
    // Largest torque the drive may apply, in N·m.
    float maximumForce = std::numeric_limits<float>::infinity();
    // Non-zero: spring and damper act as accelerations (1/s² and 1/s), scaled
    // by the effective inertia, so the drive feels the same on light and heavy parts.
    std::int32_t useAcceleration = 0;
};

} // namespace bk
