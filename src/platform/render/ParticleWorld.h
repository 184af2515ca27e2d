#pragma once
// What particles need from the physics scene: gravity and a segment cast.
// Included only by platform sources.
#include <cstdint>

#include "platform/core/Math.h"

namespace bk {

class Engine;
class PhysicsWorld;
class SceneObject;

// The engine's physics scene as found once, for one step of an emitter.
class ParticleWorld {
public:
    struct Hit {
        Vec3 point{0};
        Vec3 normal{0, 1, 0};
        SceneObject* object = nullptr;
    };
    explicit ParticleWorld(const Engine& engine);

    // The physics scene's gravity, or standard gravity with no physics.
    Vec3 gravity() const;
    // First solid surface on the segment from a to b among the layers in mask.
    bool cast(const Vec3& a, const Vec3& b, std::uint32_t mask, Hit& hit) const;

private:
    PhysicsWorld* physics_;
};

} // namespace bk
