#include "fighter/weapons/Weapon_Indicator.h"

namespace bk {

void Weapon_Indicator::onFrame() {
    Transform* cam = cameraToFace.get();
    if (!cam) return;
    Vec3 d = cam->position() - transform().position();
    // Within about 0.00001 of the camera there is no usable direction, so the old rotation stays.
    if (glm::dot(d, d) < 1e-10f) return;
    transform().setRotation(lookRotation(d, kUp));
}

} // namespace bk
