#include "fighter/weapons/BK_ObjectOutOfBound.h"

#include "fighter/FighterLinks.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_ObjectOutOfBound::onStart() {
    // The scene's points, always: a template's own are placeholders.
    SceneContainers c = FighterLinks::containers();
    objectResetPoint = c.resetPos;
    particlePoint = c.particlePoint;
}

void BK_ObjectOutOfBound::onFrame() {
    Transform* reset = objectResetPoint.get();
    if (!reset || transform().position().y >= outOfBoundsHeight) return;
    checkedTrigger = true;
    transform().setPosition(reset->position());
    if (resetParticle && particlePoint)
        engine().instantiate(resetParticle, particlePoint->position(), kIdentity);
    checkedTrigger = false;
}

} // namespace bk
