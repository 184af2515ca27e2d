/*
 * Looks up the two scene points once at start, then compares the object's height with the limit
 * each frame. Without a reset point it does nothing; without a particle point the effect appears
 * at the reset point.
 */
#include "fighter/weapons/BK_ObjectOutOfBound.h"

#include "fighter/FighterLinks.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_ObjectOutOfBound::onStart() {
    const SceneContainers c = FighterLinks::of(engine()).containers();
    objectResetPoint = c.resetPos;
    particlePoint = c.particlePoint;
}

void BK_ObjectOutOfBound::onFrame() {
    const Transform* reset = objectResetPoint.get();
    if (!reset || transform().position().y >= outOfBoundsHeight) return;
    checkedTrigger = true;
    // Rotation and velocity stay as they were.
    transform().setPosition(reset->position());
    if (resetParticle) {
        const Vec3 at = particlePoint ? particlePoint->position() : reset->position();
        engine().instantiate(resetParticle, at, kIdentity);
    }
    checkedTrigger = false;
}

} // namespace bk
