#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

class RigidBody;
struct ColliderNative;
struct PhysicsAccess;

// Base of the shapes that collide. A collider moves with the nearest enabled
// RigidBody on its object or above it (several colliders make one compound
// body); with none it is static. Switch it off and on with setEnabled().
// Casts filter by the layer of the collider's own object; contacts by the
// layer of its body's object (of its own object when static).
class Collider : public Component {
public:
    // The shape in the collider's own space, before the object's scale.
    struct Geometry {
        enum class Kind { Box, Sphere, Capsule };
        Kind kind = Kind::Box;
        Vec3 size{1};
        float radius = 0.5f;
        float height = 2;
        int direction = 1; // capsule axis: 0 x, 1 y, 2 z

        bool operator==(const Geometry&) const = default;
    };

    Collider();
    ~Collider() override;

    // A trigger reports who enters it and pushes nothing.
    bool isTrigger = false;
    // Offset of the shape in the object's local space.
    Vec3 center{0};
    // Contact materials; two touching colliders use the average of each.
    // Read when the shape is (re)built.
    float friction = 0.6f;
    float bounciness = 0;

    // The body this collider moves with, or null while it is static.
    RigidBody* attachedRigidBody() const;
    virtual Geometry geometry() const = 0;

    void onEnable() override;
    void onDisable() override;

private:
    friend struct PhysicsAccess;
    std::unique_ptr<ColliderNative> native_;
};

} // namespace bk
