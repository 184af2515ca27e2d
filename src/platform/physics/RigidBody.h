#pragma once
#include <limits>
#include <memory>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

struct BodyNative;
struct PhysicsAccess;

// How a push is given to a body.
enum class ForceMode {
    Force,          // N, spread over the next step
    Impulse,        // N·s, at once
    Acceleration,   // m/s², over the next step, whatever the mass
    VelocityChange, // m/s, at once, whatever the mass
};

enum class CollisionDetection {
    Discrete,
    // Sweeps the body over each step so that a small fast body cannot pass
    // through thin things (hands, feet, weapons, shells).
    Continuous,
};

// A simulated body on the object it sits on. Its shape is made of the
// colliders on that object and on children that have no body of their own.
// The centre of mass and inertia follow from those shapes at uniform density.
// Bodies never sleep.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const;
    void setMass(float kg);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // rad/s, world space.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    // Velocity of the material point of this body now at a world position.
    Vec3 pointVelocity(const Vec3& worldPoint) const;

    // A kinematic body follows its transform (or movePosition) and pushes
    // others without being pushed.
    bool isKinematic() const;
    void setKinematic(bool on);
    bool useGravity() const;
    void setUseGravity(bool on);

    // Pose of the body's object as the simulation has it.
    Vec3 position() const;
    Quat rotation() const;
    // Teleports body and object at once; velocities are kept.
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // For kinematic bodies: reach this pose by the end of the next step,
    // moving (and pushing) through the step rather than teleporting.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);

    Vec3 worldCenterOfMass() const;
    // In the object's local space (unscaled).
    Vec3 centerOfMass() const;
    // Principal moments of inertia, kg·m².
    Vec3 inertiaTensor() const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    // Linear and angular drag: each step v ← v / (1 + dt·drag).
    float drag = 0;
    float angularDrag = 0.05f;
    // Drag on the horizontal velocity only (x and z), 1/s, on top of drag:
    // a resistance that grows with speed over the ground and leaves falls
    // and jumps alone.
    float horizontalDrag = 0;
    // Fastest spin the solver may leave the body with, rad/s: a last-resort
    // guard. Capping after the solve leaves the body off its joints, so a
    // limb is better kept on by substeps (PhysicsWorld::setSubsteps).
    float maxAngularVelocity = std::numeric_limits<float>::infinity();
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    // Set, the centre of mass and inertia are worked out from the shapes the
    // body has when it is first simulated and then kept, whatever shapes are
    // switched on or off later: a weapon whose striking edge is solid only
    // through a swing changes what it touches, not how it swings.
    bool keepsMassDistribution = false;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend struct PhysicsAccess;
    std::unique_ptr<BodyNative> native_;
};

} // namespace bk
