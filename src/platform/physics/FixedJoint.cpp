#include "platform/physics/FixedJoint.h"

namespace bk {

void FixedJoint::describe(JointRows& rows) const {
    rows = JointRows{};
    rows.drive = false;
}

} // namespace bk
