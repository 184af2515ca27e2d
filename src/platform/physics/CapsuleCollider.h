#pragma once
#include "platform/physics/Collider.h"

namespace bk {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    // End to end, caps included; never less than the diameter.
    float height = 2;
    // Axis along the object's local x (0), y (1) or z (2).
    int direction = 1;

    Geometry geometry() const override;
};

} // namespace bk
