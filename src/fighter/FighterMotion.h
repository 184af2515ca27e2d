#pragma once
// Small motion helpers shared by the fighter's components.
#include "platform/core/Math.h"
#include "platform/physics/ConfigurableJoint.h"

namespace bk {

// Eases the joint's target toward q: a slerp by the fraction clamp(dt × rate, 0, 1).
inline void easeJoint(ConfigurableJoint& joint, const Quat& q, float dt, float rate) {
    joint.targetRotation = slerp(joint.targetRotation, q, dt * rate);
}

// The vector with its height dropped.
inline Vec3 flatten(Vec3 v) {
    v.y = 0;
    return v;
}

} // namespace bk
