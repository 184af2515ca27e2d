#pragma once
#include <limits>
#include <memory>
#include <optional>

#include "platform/core/Math.h"
#include "platform/physics/JointRows.h"
#include "platform/scene/Component.h"

namespace bk {

class RigidBody;
struct JointNative;
struct PhysicsAccess;

// Base of the joints: ties the body on this object to a connected body, or to
// the world when there is none. The joint is made at the first physics step
// after it is enabled, from the pose the two bodies have then; changing the
// connected body, anchors, axes or collision switch makes it anew.
class Joint : public Component {
public:
    ~Joint() override;

    Handle<RigidBody> connectedBody;
    // In this object's local space.
    Vec3 anchor{0};
    // Primary axis of the joint frame, in this object's local space.
    Vec3 axis{1, 0, 0};
    // In the connected body's local space, or world space with no connected body.
    Vec3 connectedAnchor{0};
    // Sets connectedAnchor so that both anchors meet when the joint is made.
    bool autoConfigureConnectedAnchor = true;

    // The joint breaks (and its component is destroyed) when the force or
    // torque it carries in a step reaches these, N and N·m.
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    // Whether the two bodies still collide with each other.
    bool enableCollision = false;
    // Corrects drift at full strength; switched off, the joint only eases
    // back, which keeps bodies pinned in awkward poses from being flung apart.
    bool enablePreprocessing = true;
    // When the two anchors end a step farther apart than this (m), the body
    // is moved back to this distance and stops moving away. Joints are kept
    // only in velocity, so a limb struck hard enough can leave its socket; this
    // bounds how far, and brings back one that was driven through a wall.
    float projectionDistance = std::numeric_limits<float>::infinity();

    // Force and torque (about the anchor) the joint applied to this body in the
    // last step, the mean over its substeps.
    Vec3 currentForce() const;
    Vec3 currentTorque() const;
    bool broken() const;
    // How often the stretch bound (projectionDistance) has moved the body
    // back since the joint was made, and the farthest apart it found the
    // anchors then, m. A bound that acts in play holds what the solver should.
    struct StretchGuard {
        long steps = 0;
        float farthest = 0;
    };
    StretchGuard stretchGuarded() const;
    // Where the solver holds the joint's two anchors in the world: on this
    // body, and on the connected body (or the world point). Apart by as much
    // as the joint gives way; none while the joint is not in the world (not
    // yet made, broken, or waiting for a body to be simulated).
    struct WorldAnchors {
        Vec3 onBody{0};
        Vec3 onConnected{0};
    };
    std::optional<WorldAnchors> worldAnchors() const;
    // The body this joint sits on.
    RigidBody* body() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // The rows this joint wants this step.
    virtual void describe(JointRows& rows) const = 0;
    // Second axis of the joint frame in local space (made orthogonal to axis).
    virtual Vec3 frameSecondaryAxis() const { return Vec3(0, 1, 0); }
    // The joint frame's rotation in this object's local space: x along axis,
    // y along the secondary axis made orthogonal to it. A zero axis counts as
    // x; a secondary axis along it gives way to any perpendicular.
    Quat frameRotation() const;

protected:
    Joint();

private:
    friend struct PhysicsAccess;
    std::unique_ptr<JointNative> native_;
};

} // namespace bk
