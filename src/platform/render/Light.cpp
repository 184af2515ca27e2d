/*
 * Reads the light's direction from its object's transform on every call.
 */
#include "platform/render/Light.h"

#include "platform/scene/Transform.h"

namespace bk {

Vec3 Light::direction() const {
    return transform().forward();
}

} // namespace bk
