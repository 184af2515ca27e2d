#pragma once
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_Dependencies;
class ConfigurableJoint;
class RigidBody;

// Sits on a hand and remembers the first suitable body the hand touches, so
// that a reaching hand can take hold of it. It forgets the body after a frame
// in which an arm input is released while that arm holds nothing.
class BK_GrabDetector : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    // Layers whose bodies may be grabbed.
    std::uint32_t grabLayers = 0;
    Handle<RigidBody> detectedObject;
    // The hold joints a grab made on this object, by the hand that grabbed.
    Handle<ConfigurableJoint> connectedJointLeft;
    Handle<ConfigurableJoint> connectedJointRight;
    bool collisionDetected = false;

    void onContactBegin(const Collision& collision) override;
    void onAfterFrame() override;
};

} // namespace bk
