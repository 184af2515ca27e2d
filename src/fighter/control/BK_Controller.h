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
    /// The fighter's hub, through which it reaches its other components.
    Handle<BK_Dependencies> dependencies;

    // Locomotion.
    /// Move() pushes the root (off once both legs are cut).
    bool enableMove = true;
    /// Push by velocity change to the target (on), or by an acceleration of 10 × target − velocity.
    bool velocityMode = true;
    /// Walking target over the ground, m/s.
    float moveVelocity = 5.5f;
    /// Running target over the ground, m/s.
    float runVelocity = 10;
    /// Cap on the walking and running targets, m/s.
    float maximumVelocity = 10;
    /// How fast moveDirAcceleration swings round to moveDir, 1/s (slerp fraction per second).
    float accelerationSmoothness = 3;
    /// Drag on the root's speed over the ground while the fighter stands under
    /// its own control, 1/s (none by default). With the acceleration-mode push
    /// it sets where a walk settles; limp, knocked out or in the air the
    /// fighter moves as it was thrown.
    float standingDrag = 0;
    /// The root's drag while grounded, in control and carried over the ground
    /// faster than its own moving left it (BK_Procedural::carriedSpeed), 1/s
    /// (none by default; never less than standingDrag). Without it a shoved
    /// fighter slides on its feet as far as their friction lets it.
    float carriedDrag = 0;
    /// How fast moveDirAcceleration dies away with no direction on the ground, 1/s.
    float deccelerationSmoothness = 0.5f;
    /// The asked direction, world space, horizontal, of length 1 or 0 (set each frame).
    Vec3 moveDir{0};
    /// moveDir eased by the two smoothness rates; the velocity-mode push follows it.
    Vec3 moveDirAcceleration{0};
    /// Not read by the fighter's code.
    Vec3 moveDirRot{0};
    /// The follow camera's forward, flattened to the ground.
    Vec3 camDir{0};
    /// The run key is held while moving on the ground.
    bool running = false;
    /// Rotate() turns the fighter by the stick or the camera.
    bool enableRotate = true;
    /// How fast the root joint's target eases to a new facing, 1/s.
    float turnSmoothness = 15;
    /// Jump() may jump.
    bool enableJump = true;
    /// Upward velocity change given each physics step of a jump, m/s.
    float jumpVelocity = 5;
    /// Cap on the root's upward speed during a jump, m/s.
    float maximumJumpVelocity = 8;
    /// How long a jump pushes up, s.
    float jumpDuration = 0.2f;
    /// A jump is pushing up now.
    bool jumping = false;
    /// Set by the first jump and never cleared.
    bool jumped = false;
    /// Kneel() may kneel.
    bool enableKneel = true;
    /// The kneel key is held: the legs ease into a kneel.
    bool kneeling = false;

    // Head tracking, reach and grab.
    /// HeadTracking() turns the head toward the nearest tracked object.
    bool enableHeadTracking = true;
    /// An auxiliary object that is moved to the head and turned toward the target.
    Handle<Transform> headTracker;
    /// How far the head sees a tracked object, m.
    float headTrackDistance = 5;
    /// How fast the head turns to its target: its ease rate is 10 × this, 1/s.
    float lookAtSpeed = 15;
    /// What the head may track (the other fighters' heads); inactive entries leave one a step.
    std::vector<Handle<Transform>> headTrackContainer;
    /// The nearest tracked object is within headTrackDistance.
    bool headTracking = false;
    /// The nearest tracked object, the target of strikes and of turning.
    Handle<Transform> trackObject;
    /// Reach() may raise the arms.
    bool enableReach = true;
    /// How fast vertical look input bends a reach, degrees per second per unit of input.
    float reachSensitivity = 15;
    /// The left arm is reaching.
    bool reachingLeft = false;
    /// The right arm is reaching.
    bool reachingRight = false;
    /// Either arm is reaching.
    bool reaching = false;
    /// Grab() may take hold of what a reaching hand touches.
    bool enableGrab = true;
    /// Upward velocity change given each physics step to a held part, m/s (a third to the rest).
    float grabForce = 0.25f;
    /// What the left hand touches, and its hold joint.
    Handle<BK_GrabDetector> grabDetectLeft;
    /// What the right hand touches, and its hold joint.
    Handle<BK_GrabDetector> grabDetectRight;
    /// Not read by the fighter's code (the holds live on the grab detectors).
    Handle<ConfigurableJoint> grabLeft;
    /// Not read by the fighter's code (the holds live on the grab detectors).
    Handle<ConfigurableJoint> grabRight;

    // Punch and kick.
    /// Punch() may punch.
    bool enablePunch = true;
    /// A bare hand's attackForce: the punch impulse winds up toward 100 × this, N·s.
    float punchForce = 14;
    /// The right hand is winding up a punch.
    bool punchingRight = false;
    /// The left hand is winding up a punch.
    bool punchingLeft = false;
    /// A hand is winding up a punch.
    bool punching = false;
    /// Kick() may kick.
    bool enableKick = true;
    /// The kick winds up toward a velocity change of 100 × this to the shoe, m/s.
    float kickForce = 20;
    /// Upward force on the root while a grounded kick winds up, × 100 N.
    float supportForce = 30;
    /// The most torque the kicking leg's drives give while it winds up, N·m
    /// (no limit by default). Unlimited, a raised knee lifts whatever runs
    /// into it, another fighter too.
    float kickWindUpTorque = std::numeric_limits<float>::infinity();
    /// The left toe cap a kick throws (the foot itself when there is none).
    Handle<RigidBody> leftShoe;
    /// The right toe cap a kick throws (the foot itself when there is none).
    Handle<RigidBody> rightShoe;
    /// The right leg is winding up a kick.
    bool kickingRight = false;
    /// The left leg is winding up a kick.
    bool kickingLeft = false;
    /// A leg is winding up a kick (Move() waits).
    bool kicking = false;

    // Damage this fighter deals, by the part it strikes.
    /// Health points a blow to the head takes.
    float headDamage = 20;
    /// Health points a blow to the trunk takes.
    float bodyDamage = 10;
    /// Health points a blow to a limb takes.
    float limbDamage = 5;
    /// Effect spawned at a struck part, beside the state's own impact effect.
    Template hitEffect;

    /// The stick into moveDir (an opponent's AI sets moveDir itself); eases moveDirAcceleration.
    void Direction();
    /// Turns the fighter: toward the target, the stick, or the camera while shooting.
    void Rotate();
    /// Pushes the root toward the walk or run target, and sets the gait for a run.
    void Move();
    /// Starts a jump on the ground and pushes it up for jumpDuration.
    void Jump();
    /// Eases the legs into a kneel while the kneel key is held.
    void Kneel();
    /// Takes the head tracker's rest rotation.
    void SetupHeadTrack();
    /// Moves the tracker to the head, picks the nearest target and turns the head to it.
    void HeadTracking();
    /// Raises the arms whose reach key is held, and bends the trunk with the look input.
    void Reach();
    /// Takes hold with a reaching hand that touches something, lifts what it holds, lets go.
    void Grab();
    /// Winds up each hand's punch while its key is held; throws it on release.
    void Punch();
    /// Winds up each leg's kick while its key is held; throws it on release.
    void Kick();
    /// After a left punch: the arm back on its own drive.
    void ResetPunchLeft();
    /// After a right punch: the arm back on its own drive.
    void ResetPunchRight();
    /// After a left kick: the leg back on its own drive and rest pose.
    void ResetKickLeft();
    /// After a right kick: the leg back on its own drive and rest pose.
    void ResetKickRight();

    /// SetupHeadTrack().
    void onStart() override;
    /// Direction().
    void onFrame() override;
    /// Turn, then move, jump and kneel while in control; track, reach and strike while up; grab.
    void onFixedStep() override;

    /// The facing chosen by the last turn step.
    const Quat& chosenFacing() const { return rotation; }
    /// From the root part to the tracked object; 0 when nothing is tracked.
    float distanceToTarget() const;
    // Read-only views of the private strike and grab state, for tools and tests.
    /// The punch impulse wound up so far, N·s.
    float punchRamp(bool right) const { return right ? punchRightRamp : punchLeftRamp; }
    /// The kick's velocity change wound up so far, m/s.
    float kickRamp(bool right) const { return right ? kickRightRamp : kickLeftRamp; }
    /// That hand holds something.
    bool grabbing(bool right) const { return right ? grabbingRight : grabbingLeft; }
    /// The other fighter's part that hand holds, if any.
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
