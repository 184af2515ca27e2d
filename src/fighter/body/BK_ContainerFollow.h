#pragma once
#include "platform/core/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Component.h"

namespace bk {

// Keeps the fighter's container object under its root part, so that the
// container's position is where the fighter is (the camera and the
// out-of-bounds reset read it) and moving the container carries the parts
// along. It sits on the container; the parts keep their world poses.
class BK_ContainerFollow : public Component {
public:
    Handle<RigidBody> root;

    void onStart() override;
    void onFixedStep() override;

private:
    // Where the root sits in the container, as built.
    Vec3 rootOffset{0};
};

} // namespace bk
