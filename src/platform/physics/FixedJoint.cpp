/*
 * Resets every row to the JointRows defaults, which lock all six axes.
 */
#include "platform/physics/FixedJoint.h"

namespace bk {

void FixedJoint::describe(JointRows& rows) const {
    rows = JointRows{};
}

} // namespace bk
