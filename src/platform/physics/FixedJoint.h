#pragma once
#include "platform/physics/Joint.h"

namespace bk {

// Holds two bodies (or a body and the world) in the relative pose they had
// when the joint was made.
class FixedJoint : public Joint {
public:
    void describe(JointRows& rows) const override;
};

} // namespace bk
