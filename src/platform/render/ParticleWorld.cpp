/*
 * Passes gravity and segment casts from the physics scene to particles; without physics, gravity
 * is a constant and each cast misses.
 */
#include "platform/render/ParticleWorld.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace bk {

ParticleWorld::ParticleWorld(const Engine& engine) : physics_(engine.system<PhysicsWorld>()) {}

Vec3 ParticleWorld::gravity() const {
    if (physics_) return physics_->gravity();
    return {0, -9.81f, 0};
}

bool ParticleWorld::cast(const Vec3& a, const Vec3& b, std::uint32_t mask, Hit& hit) const {
    Vec3 d = b - a;
    float len = glm::length(d);
    // A near-zero segment has no usable direction, as d / len would divide by almost nothing. On a
    // miss, hit is left unchanged.
    if (!physics_ || len < 1e-6f) return false;
    // Particles pass through triggers: they are effects, not things.
    RaycastHit rh;
    if (!physics_->raycast(a, d / len, rh, len, mask, QueryTriggers::Ignore)) return false;
    hit.point = rh.point;
    hit.normal = rh.normal;
    hit.object = rh.object.get();
    return true;
}

} // namespace bk
