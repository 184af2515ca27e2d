/*
 * Turns the joint's public settings into the rows the solver reads, with degrees made radians and
 * out-of-range values put in order.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <algorithm>
#include <cmath>

namespace bk {

void ConfigurableJoint::describe(JointRows& rows) const {
    rows.linear[0] = xMotion;
    rows.linear[1] = yMotion;
    rows.linear[2] = zMotion;
    rows.angular[0] = angularXMotion;
    rows.angular[1] = angularYMotion;
    rows.angular[2] = angularZMotion;
    rows.linearLimit = std::max(0.0f, linearLimit.limit);
    rows.linearBounce = linearLimit.bounciness;

    // Limits given in the wrong order are swapped: low 40 and high -20 degrees come out as about
    // -0.35 and 0.70 rad.
    float low = lowAngularXLimit.limit * kDeg2Rad;
    float high = highAngularXLimit.limit * kDeg2Rad;
    if (low > high) std::swap(low, high);
    rows.twistLow = low;
    rows.twistHigh = high;
    // The rows hold one bounce for both ends of the twist, so the livelier limit decides.
    rows.twistBounce = std::max(lowAngularXLimit.bounciness, highAngularXLimit.bounciness);
    rows.swingY = std::abs(angularYLimit.limit) * kDeg2Rad;
    rows.swingZ = std::abs(angularZLimit.limit) * kDeg2Rad;
    rows.swingBounce = std::max(angularYLimit.bounciness, angularZLimit.bounciness);

    rows.spring = std::max(0.0f, slerpDrive.spring);
    rows.damper = std::max(0.0f, slerpDrive.damper);
    rows.maxForce = std::max(0.0f, slerpDrive.maximumForce);
    rows.acceleration = slerpDrive.useAcceleration != 0;
    // A drive left at its defaults has neither spring nor damper and stays off.
    rows.drive = (rows.spring > 0 || rows.damper > 0) && rows.maxForce > 0;
    // T pulls toward T⁻¹; a zero quaternion reads as identity.
    rows.driveTarget = glm::inverse(normalized(targetRotation));
}

} // namespace bk
