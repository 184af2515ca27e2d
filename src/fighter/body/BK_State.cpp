/*
 * Runs the fighter's cycle of standing, going limp and recovering. In each physics step Balance()
 * sets active from the ground check, and ActiveMode() then ramps the root spring until it reaches
 * the record taken at start. KnockedOut() goes through RagdollMode(), which zeroes that ramp and
 * leaves Balance() to time the way back. The root drive in BK_Player is shared working state: it
 * holds the ramping values during a recovery and the full ones after it.
 */
#include "fighter/body/BK_State.h"

#include <algorithm>

#include "fighter/FighterLinks.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// A severed part's joint hangs under the dismemberment container.
bool severed(const BK_Dependencies& deps, const ConfigurableJoint& joint) {
    const BK_Dismemberment* d = deps.dismember.get();
    return d && d->cutOff(joint.transform());
}

} // namespace

void BK_State::onStart() {
    if (!particleContainer)
        particleContainer = FighterLinks::of(engine()).containers().particleContainer;
    SpringSetup();
}

void BK_State::SpringSetup() {
    // Call this while the player's root drive still holds its full spring. ActiveMode() writes the
    // ramp into the same drive, so a call during recovery would record a partial spring.
    rootSpringRecord = dependencies->player->rootJointDrive.spring;
    springRamp = rootSpringRecord;
}

void BK_State::onFixedStep() {
    Balance();
    // Balance() runs first so that a fighter made active begins its ramp in the same step. It can
    // mark a dead fighter active too, hence the check on isAlive here.
    if (isAlive) ActiveMode();
}

void BK_State::onAfterFrame() {
    if (isAlive) return;
    DeathToStars();
    DeathScreen();
}

bool BK_State::Grounded() {
    BK_Player& p = *dependencies->player;
    const Vec3 from = p.rootPhysics->position();
    const Time& time = engine().time;
    const bool inStep = time.inFixedStep();
    // The position is compared exactly, so a root moved within the step gets a new cast. Calls
    // outside a physics step, such as from the controller's Direction(), cast every time and leave
    // the stored answer alone.
    if (inStep && time.fixedTime() == groundCheckTime && from == groundCheckFrom)
        return groundCheckResult;
    bool g = PhysicsWorld::of(engine()).sphereCast(from, groundCheckRadius, -kUp, hitGround,
                                                   groundCheckHeight, groundLayer,
                                                   QueryTriggers::UseGlobal);
    if (inStep) {
        groundCheckTime = time.fixedTime();
        groundCheckFrom = from;
        groundCheckResult = g;
    }
    return g;
}

void BK_State::Balance() {
    BK_Player& p = *dependencies->player;
    bool g = Grounded();
    isGrounded = g;

    // A held fighter goes limp; its root drive is left to the grab.
    if (isBeingPickedUp && active) {
        // On the ground, a held fighter that is not knocked out is made active again further down,
        // so ActiveMode() adds one step of ramp, which the next step zeroes here. The spring
        // therefore never builds up during the hold.
        active = false;
        balanced = false;
        springRamp = 0;
    }

    if (g) {
        if (active) {
        } else if (balanced && !isKnockedOut) {
        } else if (!balanced && !isKnockedOut) {
            // A fighter that is limp but not knocked out recovers as soon as it has ground under
            // it, with no wait.
            active = true;
        } else if (ragdollTimer <= ragdollModeDuration) {
            // Equal to the duration is not past it: no recovery this step, but
            // the timer moves on so that the next step recovers (it would
            // otherwise stay equal, and the fighter down, for good).
            ragdollTimer += engine().time.fixedDeltaTime;
        } else if (ragdollTimer > ragdollModeDuration) {
            // Cleared so that the next knock-out lasts its full time. The timer counts grounded
            // steps alone: it pauses in the air, and RagdollMode() does not restart it.
            ragdollTimer = 0;
            active = true;
        }
    }

    // Rising off the ground keeps the drives; only a fall goes limp.
    if (!g && p.rootPhysics->velocity().y < 0) {
        p.rootJoint->slerpDrive = p.noJointDrive;
        springRamp = 0;
        active = false;
        balanced = false;
    }
}

void BK_State::ActiveMode() {
    if (!active) return;
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;

    if (springRamp < rootSpringRecord) {
        bool moveInput = !isZero(deps.inputs->key_Inputs);
        float k;
        if (isKnockedOut)
            k = moveInput ? balanceRecoverySpeed : recoverySpeed;
        else
            k = moveInput ? balanceRecoverySpeed : balanceRecoverySpeed / 3;

        // In a 0.02 s step with the default rates, a held stick adds 100 * 1000 * 0.02 = 2000.
        // With the stick left alone it is 600 after a knock-out and about 667 otherwise.
        springRamp += k * 1000 * std::clamp(engine().time.fixedDeltaTime, 0.0f, 1.0f);
        p.rootJointDrive.spring = springRamp;
        p.rootJointDrive.damper = recoveryDamper;
        p.rootJoint->slerpDrive = p.rootJointDrive;

        if (isKnockedOut) {
            // Getting up from the floor: the legs take the ramping root
            // record and tuck under the body, knees bent and apart.
            BK_Procedural& proc = *deps.procedural;
            struct LegPose {
                ConfigurableJoint* joint;
                const Quat& rest;
                Vec3 euler;
            };
            const LegPose legs[4] = {
                {p.legLeftJoint.get(), proc.legLeftTarget, {0, 10, 30}},
                {p.footLeftJoint.get(), proc.footLeftTarget, {-100, 10, 0}},
                {p.legRightJoint.get(), proc.legRightTarget, {0, -10, -30}},
                {p.footRightJoint.get(), proc.footRightTarget, {-100, -10, 0}},
            };
            for (const LegPose& leg : legs) {
                // A cut-off leg must not be driven, or it would move by itself.
                if (severed(deps, *leg.joint)) continue;
                leg.joint->slerpDrive = p.rootJointDrive;
                // Left and right mirror each other in the y and z angles; x, the knee bend, is the
                // same on both sides.
                leg.joint->targetRotation = normalized(leg.rest) * euler(leg.euler);
            }
        }
    }

    // The ramp lands exactly on the record with the default rates (30 steps
    // of 2000, or 100 of 600), so reaching it completes the recovery.
    if (springRamp >= rootSpringRecord && !balanced) {
        // Written from the record, not from springRamp, which may have stepped past it.
        p.rootJointDrive.spring = rootSpringRecord;
        p.rootJointDrive.damper = p.rootDamper;
        p.giveJointsTheirRecords();

        // Cleared only now, not when active was set, because the flag selects the ramp rate and
        // leg pose during recovery and keeps the controller's moves off until the fighter stands.
        isKnockedOut = false;
        balanced = true;
        DeathToStars();
    }
}

void BK_State::RagdollMode() {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    active = false;
    balanced = false;
    isKnockedOut = true;
    springRamp = 0;

    p.rootJoint->slerpDrive = p.noJointDrive;
    // The first joint in the list is taken as the root. It is skipped below so that the ragdoll
    // preset does not replace the drive just switched off.
    ConfigurableJoint* root = p.playerJoints.empty() ? nullptr : p.playerJoints.front().get();
    for (const Handle<ConfigurableJoint>& h : p.playerJoints) {
        ConfigurableJoint* j = h.get();
        if (!j || j == root || severed(deps, *j)) continue;
        j->slerpDrive = p.ragdollJointDrive;
    }
}

void BK_State::KnockedOut() {
    BK_Player& p = *dependencies->player;
    // impactDir must be set beforehand. With the default force the head gets 120 N·s and the upper
    // body 60.
    p.headPhysics->addForce(KnockReactForce * impactDir, ForceMode::Impulse);
    p.bodyUpperPhysics->addForce(0.5f * KnockReactForce * impactDir, ForceMode::Impulse);

    Vec3 head = p.headPhysics->position();
    spawnEffect(knockedOutParticle, head);

    // Tested before RagdollMode() sets the flag, otherwise no stars would ever appear. A second
    // blow to a fighter already down shoves it and spawns the effect again, but adds no second set
    // of stars.
    if (!isKnockedOut) {
        DeathToStars();
        knockedOutStars.reset();
        if (isAlive && koStarsParticle) {
            // Parented to the head's transform so that the stars move with it.
            SceneObject& stars =
                engine().instantiate(koStarsParticle, head, kIdentity, &p.headPhysics->transform());
            knockedOutStars = Handle<SceneObject>(&stars);
        }
    }
    RagdollMode();
}

void BK_State::Damaged() {
    // The caller must have set impactedPart, impactForce and impactDir; the part is used without a
    // null check.
    RigidBody& part = *impactedPart;
    part.addForce(impactForce * impactDir, ForceMode::Impulse);
    Vec3 at = part.position();
    spawnEffect(impactParticle, at);
    spawnEffect(dependencies->controller->hitEffect, at);
}

void BK_State::DeathToStars() {
    // Does nothing when no stars are shown, so recovery, a new knock-out and every frame after
    // death can all call it.
    if (SceneObject* stars = knockedOutStars.get()) engine().destroy(*stars);
}

void BK_State::DeathScreen() {
    if (SceneObject* screen = deathScreen.get(); screen && !screen->activeSelf())
        screen->setActive(true);
}

void BK_State::spawnEffect(const Template& effect, const Vec3& position) {
    // An effect left unset is skipped.
    if (!effect) return;
    engine().instantiate(effect, position, kIdentity, particleContainer.get());
}

} // namespace bk
