#pragma once
#include "platform/core/Math.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace bk {

class BK_Dependencies;

// Animates the body with no clips: every pose is a set of joint targets eased
// toward each physics step. It records the rest pose at start, tracks the
// centre of mass each frame, leans and pushes up against an offset centre of
// mass, and steps, runs, jumps and flies, restoring the rest pose of any limb
// nothing else drives.
class BK_Procedural : public Component {
public:
    /// The fighter's hub (set by the template).
    Handle<BK_Dependencies> dependencies;
    /// Seconds of one step phase. Authored by the template; afterwards only
    /// setPace() changes it.
    float stepDuration = 0.27f;
    /// Leg lift of a step: the leg target's x grows by 0.09 × this per physics
    /// step (quaternion component, not an angle). Changed only by setPace().
    float stepHeight = 0.18f;
    /// The authored step values, read at start (Records).
    float stepDurationRecord = 0;
    float stepHeightRecord = 0;

    /// The step values the gait uses: as authored, off balance (×0.7 the
    /// duration, ×1.2 the lift) or running (×0.4, ×3).
    enum class Pace { Authored, OffBalance, Running };
    /// The one writer of stepDuration and stepHeight after start; the balance
    /// rule and the controller's run both go through it.
    void setPace(Pace pace);

private:
    float stepLeftTimer = 0;
    float stepRightTimer = 0;
    bool walk = false;
    bool StepRight = false;
    bool StepLeft = false;
    bool stoppedRunning = false;

public:
    /// Recovery steps are on; cleared for good when a leg or foot is lost.
    bool enableStepPrediction = false;
    /// m between centre of mass and check point from which the fighter leans
    /// and steps to recover.
    float offBalanceLeanDistance = 0.25f;
    /// m from which it is off balance and takes the push-up pose.
    float pushUpLeanDistance = 0.3f;
    /// Markers under the root: the centre of mass (placed each frame) and the
    /// check point it is compared with (each physics step).
    Handle<Transform> centerMassPoint;
    Handle<Transform> centerCheckPoint;
    // A body held upright as one piece keeps its centre of mass a fixed way
    // from the root-head midpoint however hard it is pushed, so the midpoint
    // alone never tells a shove from standing. While step prediction is on,
    // these two let the check point say where the body stands over the
    // ground instead:
    // - levelCheckPoint: the check point is set at the centre of mass's
    //   height, so that only the offset over the ground counts and the
    //   build's own (vertical) offset is no lean;
    // - checkPointLag: seconds of the root's horizontal velocity the check
    //   point is left behind by, so that a body carried off its feet is off
    //   balance by about where its mass will be when the slide is caught;
    //   the speed its own walk, run or jump left it with does not count.
    bool levelCheckPoint = false;
    float checkPointLag = 0;
    /// Ease rate (1/s) toward the rest pose of limbs nothing else drives.
    float restorePoseSpeed = 20;

    /// Rest targets of the twelve joints (joint space), read at start.
    Quat rootTarget{kIdentity};
    Quat headTarget{kIdentity};
    Quat bodyLowerTarget{kIdentity};
    Quat bodyUpperTarget{kIdentity};
    Quat armRightTarget{kIdentity};
    Quat handRightTarget{kIdentity};
    Quat armLeftTarget{kIdentity};
    Quat handLeftTarget{kIdentity};
    Quat legRightTarget{kIdentity};
    Quat footRightTarget{kIdentity};
    Quat legLeftTarget{kIdentity};
    Quat footLeftTarget{kIdentity};
    /// The upper body's rest target, which reach bends from.
    Quat bendTargetRotation{kIdentity};
    /// Arm targets that reach reads and writes (joint space).
    Quat targetRotationLeft{kIdentity};
    Quat targetRotationRight{kIdentity};

private:
    Vec3 centerOfMassPoint{0};
    bool offBalance = false;
    // Horizontal speed the fighter's own moving left it with, followed down
    // as it slows, and the speed beyond it, m/s.
    float ownSpeed = 0;
    float carried = 0;

public:
    /// At start: the authored step values and every joint's rest target.
    void Records();
    /// Each frame: the mass-weighted mean of the attached parts' positions
    /// into centerMassPoint (world, m).
    void CenterOfMass();
    /// Each physics step, in this order, while alive and not knocked out:
    /// whether to step (input or off balance), the balance rule (lean,
    /// push-up, settle), then the gait's poses.
    void StepPrediction();
    void Balance();
    void Walk();
    void Run();
    void Jumping();
    void InAir();
    void RestorePlayerPose();

    // Read-only views of the private step state, for tools and tests.
    bool walking() const { return walk; }
    bool offBalanced() const { return offBalance; }
    /// Ground speed beyond what the fighter's own moving gave it, m/s.
    float carriedSpeed() const { return carried; }
    bool steppingLeft() const { return StepLeft; }
    bool steppingRight() const { return StepRight; }
    float stepLeftSeconds() const { return stepLeftTimer; }
    float stepRightSeconds() const { return stepRightTimer; }
    bool runArmsRestored() const { return stoppedRunning; }
    const Vec3& centerOfMass() const { return centerOfMassPoint; }

    void onStart() override;
    void onFrame() override;
    void onFixedStep() override;

private:
    // Slerps the joint's target toward q by the fraction clamp(dt × rate, 0, 1).
    void ease(ConfigurableJoint& joint, const Quat& q, float rate) const;
    void ease(ConfigurableJoint& joint, float x, float y, float z, float rate) const;
    void stepPhase(bool right);
    void standingLeg(bool right);
};

} // namespace bk
