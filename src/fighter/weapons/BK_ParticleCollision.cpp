#include "fighter/weapons/BK_ParticleCollision.h"

#include "platform/scene/SceneObject.h"

namespace bk {

void BK_ParticleCollision::onCreate() {
    particle = object().getComponent<ParticleEmitter>();
}

void BK_ParticleCollision::onParticleCollision(SceneObject& other) {
    ParticleEmitter* p = particle.get();
    if (!p) return;
    collisionEvents.clear();
    p->collisionEvents(other, collisionEvents);
    // Sunk a little, so that the stain's thickness sits in the surface.
    for (const ParticleCollisionEvent& e : collisionEvents)
        engine().instantiate(stain, e.intersection - Vec3(0, 0.05f, 0),
                             fromToRotation(kUp, e.normal));
}

} // namespace bk
