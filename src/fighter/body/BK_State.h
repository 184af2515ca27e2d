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
    Handle<BK_Dependencies> dependencies;
    float groundCheckHeight = 1.8f;
    float groundCheckRadius = 0.2f;
    std::uint32_t groundLayer = 0;

private:
    RaycastHit hitGround;
    // The last cast made in a physics step: when, from where, and its answer.
    double groundCheckTime = -1;
    Vec3 groundCheckFrom{0};
    bool groundCheckResult = false;

public:
    float balanceRecoverySpeed = 100;
    bool active = true;
    bool balanced = true;
    bool isGrounded = true;
    float reactForce = 150;
    float reactRequiredForce = 35;
    float impactRequiredKo = 150;
    float KnockReactForce = 120;
    float ragdollModeDuration = 2;
    float recoverySpeed = 30;
    // The root drive's damper while its spring ramps up, N·m·s/rad.
    float recoveryDamper = 500;
    bool isKnockedOut = false;
    Handle<SceneObject> knockedOutStars;
    Vec3 impactDir{0};
    float springRamp = 0;
    float impactForce = 0;

private:
    float rootSpringRecord = 0;
    float ragdollTimer = 0;

public:
    Handle<RigidBody> impactedPart;
    bool isAlive = true;
    bool isBeingPickedUp = false;
    Handle<Transform> particleContainer;
    Template impactParticle;
    Template knockedOutParticle;
    Template koStarsParticle;
    Handle<SceneObject> deathScreen;

    // Sphere cast straight down from the root part; the hit is kept. Within a
    // physics step the fighter asks this many times while nothing moves, so
    // one cast answers the step for as long as the root part stays where it was.
    bool Grounded();
    void RagdollMode();
    void KnockedOut();
    void Damaged();
    void SpringSetup();
    void ActiveMode();
    void Balance();
    void DeathToStars();
    void DeathScreen();

    // Read-only views of the private state, for tools and tests.
    float rootSpringTarget() const { return rootSpringRecord; }
    float ragdollSeconds() const { return ragdollTimer; }
    const RaycastHit& groundHit() const { return hitGround; }

    void onStart() override;
    void onFixedStep() override;
    void onAfterFrame() override;

private:
    void spawnEffect(const Template& effect, const Vec3& position);
};

} // namespace bk
