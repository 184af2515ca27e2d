/*
 * Moves the container each physics step so that the root is back at its starting local offset,
 * then shifts the direct children the opposite way to cancel the move.
 */
#include "fighter/body/BK_ContainerFollow.h"

#include "platform/scene/Transform.h"

namespace bk {

void BK_ContainerFollow::onStart() {
    rootOffset = root->transform().localPosition();
}

void BK_ContainerFollow::onFixedStep() {
    Transform& t = transform();
    Quat q = t.rotation();
    Vec3 from = t.position();
    Vec3 to = root->position() - q * rootOffset;
    if (to == from) return;
    // Local positions need the shift in the container's own axes.
    Vec3 shift = glm::inverse(q) * (to - from);
    t.setPosition(to);
    for (Transform* child : t.children()) child->setLocalPosition(child->localPosition() - shift);
}

} // namespace bk
