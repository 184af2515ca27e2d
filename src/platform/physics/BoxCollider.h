#pragma once
#include "platform/physics/Collider.h"

namespace bk {

class BoxCollider : public Collider {
public:
    // Full edge lengths in the object's local space.
    Vec3 size{1};

    Geometry geometry() const override;
};

} // namespace bk
