#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"

namespace bk::test {

// The game's physics layers, at the indices the content gives them.
inline constexpr int kGroundLayer = 8;
inline constexpr int kBrawlkinLayer = 9;
inline constexpr int kBrawlkinOtherLayer = 10;
inline constexpr int kObjectsLayer = 11;
void defineGameLayers(Engine& engine);

// A headless world: an engine stepping 0.02 s frames (one fixed step each)
// over a 40 m box of ground whose top is at y = 0, on the "Ground" layer.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture();

    // Runs this many frames, one fixed step each.
    void steps(int n);
    SceneObject& makeBox(const std::string& name, const Vec3& position, const Vec3& size,
                         float mass, const Quat& rotation = kIdentity);
    SceneObject& makeSphere(const std::string& name, const Vec3& position, float radius,
                            float mass);
    // A static box with no body.
    SceneObject& makeWall(const std::string& name, const Vec3& position, const Vec3& size);

    Engine engine;
    PhysicsWorld& world;
    SceneObject* ground = nullptr;
};

} // namespace bk::test
