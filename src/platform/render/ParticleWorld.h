#pragma once
// What particles need from the physics scene: gravity and a segment cast.
// Included only by platform sources.
#include <cstdint>

#include "platform/core/Math.h"

namespace bk {

class Engine;
class SceneObject;

class ParticleWorld {
public:
    struct Hit {
        Vec3 point{0};
        Vec3 normal{0, 1, 0};
        SceneObject* object = nullptr;
    };
    // The physics scene's gravity, or standard gravity with no physics.
    static Vec3 gravity(const Engine& engine);
    // First solid surface on the segment from a to b among the layers in mask.
    static bool cast(const Engine& engine, const Vec3& a, const Vec3& b, std::uint32_t mask,
                     Hit& hit);
};

} // namespace bk
