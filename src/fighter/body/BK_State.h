#pragma once
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace bk {

class BK_Dependencies;

// Whether the fighter holds itself up or hangs limp: the state flags, the
// ground check, the knock-out timer and the root spring that is ramped back
// up from zero after a fall, a grab or a knock-out.
class BK_State : public Component {
public:
    /// The fighter's hub, through which it reaches its other components.
    Handle<BK_Dependencies> dependencies;
    /// How far down from the root part the ground cast reaches, m.
    float groundCheckHeight = 1.8f;
    /// Radius of the ground cast's sphere, m.
    float groundCheckRadius = 0.2f;
    /// Layer mask of what counts as ground.
    std::uint32_t groundLayer = 0;

private:
    RaycastHit hitGround;
    // The last cast made in a physics step: when, from where, and its answer.
    double groundCheckTime = -1;
    Vec3 groundCheckFrom{0};
    bool groundCheckResult = false;

public:
    /// Root spring ramp while the stick is held (a third of it when not), 1000 N·m/rad per s.
    float balanceRecoverySpeed = 100;
    /// The fighter holds itself up: its root drive is on (false while limp or falling).
    bool active = true;
    /// The root spring has ramped all the way back to its record.
    bool balanced = true;
    /// What the ground check answered in the last balance step.
    bool isGrounded = true;
    /// The shove a reacting blow gives the struck part, N·s (an impulse, despite the name).
    float reactForce = 150;
    /// Contact speed from which a blow makes the struck part react, m/s (a speed, not a force).
    float reactRequiredForce = 35;
    /// Contact speed on the head from which a blow knocks out, m/s.
    float impactRequiredKo = 150;
    /// The shove a knock-out gives the head (half of it to the upper body), N·s.
    float KnockReactForce = 120;
    /// How long a knocked-out fighter lies limp on the ground before it gets up, s.
    float ragdollModeDuration = 2;
    /// Root spring ramp after a knock-out with the stick left alone, 1000 N·m/rad per s.
    float recoverySpeed = 30;
    /// The root drive's damper while its spring ramps up, N·m·s/rad.
    float recoveryDamper = 500;
    /// Limp from a knock-out (or death) until the root spring is back to its record.
    bool isKnockedOut = false;
    /// The stars over a knocked-out fighter's head, while they are shown.
    Handle<SceneObject> knockedOutStars;
    /// Direction of the last blow's shove, unit length (from the striker toward the part).
    Vec3 impactDir{0};
    /// The root spring as it ramps back up, N·m/rad; 0 while limp.
    float springRamp = 0;
    /// The shove Damaged() gives impactedPart, N·s.
    float impactForce = 0;

private:
    float rootSpringRecord = 0;
    float ragdollTimer = 0;

public:
    /// The part the last reacting blow struck.
    Handle<RigidBody> impactedPart;
    /// False once dead (health gone, or a fatal cut): limp for good.
    bool isAlive = true;
    /// Held by another fighter's grab, which keeps this one limp.
    bool isBeingPickedUp = false;
    /// Where the impact and knock-out effects are put (the scene's particle container).
    Handle<Transform> particleContainer;
    /// Effect spawned at a part a reacting blow struck.
    Template impactParticle;
    /// Effect spawned at the head on a knock-out.
    Template knockedOutParticle;
    /// Stars put on the head while the fighter is knocked out.
    Template koStarsParticle;
    /// Shown once the fighter is dead.
    Handle<SceneObject> deathScreen;

    /// Sphere cast straight down from the root part; the hit is kept. Within a
    /// physics step the fighter asks this many times while nothing moves, so
    /// one cast answers the step for as long as the root part stays where it was.
    bool Grounded();
    /// Goes limp: the root drive off, every other joint on the ragdoll preset; knocked out.
    void RagdollMode();
    /// A knock-out: shoves head and upper body along impactDir, shows its effects, goes limp.
    void KnockedOut();
    /// A reacting blow: shoves impactedPart by impactForce along impactDir, shows the effects.
    void Damaged();
    /// Takes the root drive's spring as the record the recovery ramps back to.
    void SpringSetup();
    /// While active, ramps the root spring toward its record (legs tucked under after a
    /// knock-out); reaching it gives every joint its own record back and ends the knock-out.
    void ActiveMode();
    /// The step's ground check, and limp or active: a fall goes limp, ground under a limp
    /// fighter brings it back (a knocked-out one after ragdollModeDuration).
    void Balance();
    /// Takes the knock-out stars away.
    void DeathToStars();
    /// Shows the death screen.
    void DeathScreen();

    /// The root spring the recovery ramps back to, N·m/rad.
    float rootSpringTarget() const { return rootSpringRecord; }
    /// How long the fighter has lain knocked out on the ground so far, s.
    float ragdollSeconds() const { return ragdollTimer; }
    /// What the last ground cast hit.
    const RaycastHit& groundHit() const { return hitGround; }

    /// Finds the particle container and takes the spring record.
    void onStart() override;
    /// Balance(), then ActiveMode() while alive.
    void onFixedStep() override;
    /// Once dead: the stars go, the death screen shows.
    void onAfterFrame() override;

private:
    void spawnEffect(const Template& effect, const Vec3& position);
};

} // namespace bk
