#pragma once
#include <vector>

#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace bk {

// On an effect whose particles collide with the world: a stain where each
// particle lands, turned to lie on the surface it hit.
class BK_ParticleCollision : public Component {
public:
    Template stain;

    void onCreate() override;
    void onParticleCollision(SceneObject& other) override;

private:
    Handle<ParticleEmitter> particle;
    // Kept between callbacks so that a landing costs no allocation.
    ParticleEmitter::EventList collisionEvents;
};

} // namespace bk
