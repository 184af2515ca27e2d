/*
 * A ball-shaped collider, sized by a radius in its own field.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace bk {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    Geometry geometry() const override;
};

} // namespace bk
