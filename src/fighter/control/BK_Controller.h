#pragma once
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace bk {

class BK_Dependencies;
class BK_GrabDetector;
class ConfigurableJoint;
class RigidBody;

// Moves a fighter: each frame it turns the stick (or the opponent's wish)
// into a move direction; each physics step it turns the body, pushes the root
// part, jumps, kneels and runs the combat moves.
class BK_Controller : public Component {
public:
    Handle<BK_Dependencies> dependencies;

    // Locomotion.
    bool enableMove = true;
    bool velocityMode = true;
    float moveVelocity = 5.5f;
    float runVelocity = 10;
    float maximumVelocity = 10;
    float accelerationSmoothness = 3;
    // Drag on the root's speed over the ground while the fighter stands under
    // its own control, 1/s (none by default). With the acceleration-mode push
    // it sets where a walk settles; limp, knocked out or in the air the
    // fighter moves as it was thrown.
    float standingDrag = 0;
    float deccelerationSmoothness = 0.5f;
    Vec3 moveDir{0}; // horizontal, length 1 or 0
    Vec3 moveDirAcceleration{0};
    Vec3 moveDirRot{0};
    Vec3 camDir{0};
    bool running = false;
    bool enableRotate = true;
    float turnSmoothness = 15;
    bool enableJump = true;
    float jumpVelocity = 5;
    float maximumJumpVelocity = 8;
    float jumpDuration = 0.2f;
    bool jumping = false;
    bool jumped = false;
    bool enableKneel = true;
    bool kneeling = false;

    // Head tracking, reach and grab.
    bool enableHeadTracking = true;
    // An auxiliary object that is moved to the head and turned toward the target.
    Handle<Transform> headTracker;
    float headTrackDistance = 5;
    float lookAtSpeed = 15;
    std::vector<Handle<Transform>> headTrackContainer;
    bool headTracking = false;
    Handle<Transform> trackObject;
    bool enableReach = true;
    float reachSensitivity = 15;
    bool reachingLeft = false;
    bool reachingRight = false;
    bool reaching = false;
    bool enableGrab = true;
    float grabForce = 0.25f;
    Handle<BK_GrabDetector> grabDetectLeft;
    Handle<BK_GrabDetector> grabDetectRight;
    Handle<ConfigurableJoint> grabLeft;
    Handle<ConfigurableJoint> grabRight;

    // Punch and kick.
    bool enablePunch = true;
    float punchForce = 14;
    bool punchingRight = false;
    bool punchingLeft = false;
    bool punching = false;
    bool enableKick = true;
    float kickForce = 20;
    float supportForce = 30;
    // The most torque the kicking leg's drives give while it winds up, N·m
    // (no limit by default). Unlimited, a raised knee lifts whatever runs
    // into it, another fighter too.
    float kickWindUpTorque = std::numeric_limits<float>::infinity();
    Handle<RigidBody> leftShoe;
    Handle<RigidBody> rightShoe;
    bool kickingRight = false;
    bool kickingLeft = false;
    bool kicking = false;

    // Damage this fighter deals, by the part it strikes.
    float headDamage = 20;
    float bodyDamage = 10;
    float limbDamage = 5;
    // Effect spawned at a struck part, beside the state's own impact effect.
    Template hitEffect;

    void Direction();
    void Rotate();
    void Move();
    void Jump();
    void Kneel();
    void SetupHeadTrack();
    void HeadTracking();
    void Reach();
    void Grab();
    void Punch();
    void Kick();
    void ResetPunchLeft();
    void ResetPunchRight();
    void ResetKickLeft();
    void ResetKickRight();

    void onStart() override;
    void onFrame() override;
    void onFixedStep() override;

    // The facing chosen by the last turn step.
    const Quat& chosenFacing() const { return rotation; }
    // From the root part to the tracked object; 0 when nothing is tracked.
    float distanceToTarget() const;
    // Read-only views of the private strike and grab state, for tools and tests.
    float punchRamp(bool right) const { return right ? punchRightRamp : punchLeftRamp; }
    float kickRamp(bool right) const { return right ? kickRightRamp : kickLeftRamp; }
    bool grabbing(bool right) const { return right ? grabbingRight : grabbingLeft; }
    RigidBody* heldPart(bool right) const {
        return (right ? otherPlayerPartGrabRight : otherPlayerPartGrabLeft).get();
    }

private:
    // Turns the root joint's target toward the facing of direction d.
    void turnToward(const Vec3& d);
    void push(const Vec3& target);
    // One side of Reach, Punch, Kick and Grab; the mirrored values come in the Side.
    struct Side;
    Side side(bool right);
    void reachHand(const Side& s);
    void punchHand(const Side& s);
    void kickLeg(const Side& s);
    void holdHand(const Side& s);
    void resetPunch(const Side& s);
    void resetKick(const Side& s);
    // Eases the joint's target toward q by the fraction clamp(h × rate, 0, 1), h the physics step.
    void ease(ConfigurableJoint& joint, const Quat& q, float rate) const;

    Vec3 rotDir{0};
    Quat rotation{0, 0, 0, 0};
    float jumpTimer = 0;
    Quat headTrackInversedRot{1, 0, 0, 0};
    bool grabbingLeft = false;
    bool grabbingRight = false;
    Handle<RigidBody> otherPlayerPartGrabLeft;
    Handle<RigidBody> otherPlayerPartGrabRight;
    std::vector<Handle<RigidBody>> grabLeftOtherPlayerPhysics;
    std::vector<Handle<RigidBody>> grabRightOtherPlayerPhysics;
    float punchRightRamp = 0;
    float punchLeftRamp = 0;
    float kickRightRamp = 0;
    float kickLeftRamp = 0;
};

} // namespace bk
