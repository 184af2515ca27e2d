#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace bk {

// Keeps a flat fake shadow under its target: it follows the target across
// the floor and stays at its own height, whatever the target's.
class FakeShadowLock : public Component {
public:
    // The scene's set-up: what the shadow follows and where it sits from it
    // (x and z from the target, y as the shadow's height).
    void lock(Handle<Transform> target, const Vec3& offset) {
        Target = target;
        Offset = offset;
    }

    void onFrame() override;
    // Destroys the shadow's own object (for scene events).
    void DestoryThis();

private:
    Handle<Transform> Target;
    Vec3 Offset{0};
};

} // namespace bk
