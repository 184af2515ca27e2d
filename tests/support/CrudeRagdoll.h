#pragma once
#include <array>

#include "platform/core/Math.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"

namespace bk::test {

// A 71 kg, 1.8 m humanoid of twelve boxes standing on implicit drives: the
// rough shape of a fighter, for tests and benchmarks of the physics alone.
// Parts in the fighter's registry order: root (hips), lower body, upper body,
// head, upper arms, lower arms, upper legs, lower legs with feet.
struct CrudeRagdoll {
    static constexpr int kParts = 12;
    SceneObject* container = nullptr;
    std::array<RigidBody*, kParts> parts{};
    std::array<ConfigurableJoint*, kParts> joints{};

    // Built standing with its feet on y = position.y, facing +z.
    static CrudeRagdoll build(Engine& engine, const Vec3& position, int layer = 0);

    RigidBody& root() const { return *parts[0]; }
    RigidBody& head() const { return *parts[3]; }
};

} // namespace bk::test
