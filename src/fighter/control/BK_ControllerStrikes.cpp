// The controller's punch and kick.
#include <algorithm>

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_ControllerSide.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_WeaponHolder.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// Moves the ramp toward its ceiling by 2.5 h of the gap, h the physics step.
void rampToward(float& ramp, float cap, float h) {
    // With a step of 0.02 the share is 0.05, so a ramp under a ceiling of 100 goes 0, 5, 9.75 and
    // so on: a longer hold gives a stronger blow. The clamp stops a step above 0.4 from
    // overshooting the ceiling.
    ramp += (cap - ramp) * std::clamp(2.5f * h, 0.0f, 1.0f);
}

} // namespace

// ---------------------------------------------------------------- punch

void BK_Controller::Punch() {
    if (!enablePunch) return;
    punchHand(side(false));
    punchHand(side(true));
}

// Holding the key winds the arm up and charges punchRamp; letting go turns the charge into one
// impulse and schedules the reset. Losing the arm or shooting stops the charging, but the release
// still runs because it tests only the flag and the key.
void BK_Controller::punchHand(const Side& s) {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_WeaponHolder& holder = *s.holder;
    if (s.punchInput && s.armAttached() && !s.shooting) {
        punching = true;
        if (!s.punchingFlag) {
            s.punchingFlag = true;
            s.arm.slerpDrive = p.armsPoseJointDrive;
            s.hand.slerpDrive = p.armsPoseJointDrive;
        }
        // The ceiling comes from what the holder reports: an attackForce of 2 lets the ramp
        // approach 200.
        rampToward(s.punchRamp, 100 * holder.attackForce, engine().time.fixedDeltaTime);
        ease(*p.bodyUpperJoint, euler(0, 30 * s.mirror, 0), 20);
        ease(s.arm, euler(30, 15 * s.mirror, 0), 15);
        ease(s.hand, euler(120, 0, 0), 15);
        if (s.weaponAssigned)
            if (auto* w = holder.object().getComponentInChildren<BK_WeaponAttributes>())
                w->OnAttackMode();
    }
    if (s.punchingFlag && !s.punchInput) {
        s.punchingFlag = false;
        // The arm goes without its drive so that the impulse can carry it, until resetPunch
        // restores the drives 0.2 s later.
        s.arm.slerpDrive = p.noJointDrive;
        s.hand.slerpDrive = p.noJointDrive;
        // A weapon destroyed in the hand without being dropped leaves the
        // holder's links empty: the blow then comes from the hand.
        Transform* point = holder.attackPoint.get();
        RigidBody* striker = holder.weaponPhysics.get();
        if (!point || !striker) {
            point = &holder.transform();
            striker = holder.object().getComponent<RigidBody>();
        }
        // The aim runs from the striking point itself, not from the body, to the tracked object.
        // Without tracking or a target the blow goes where the root faces.
        Vec3 from = point->position();
        Vec3 d = headTracking && trackObject ? normalizedOrZero(trackObject->position() - from)
                                             : p.rootPhysics->transform().forward();
        // With no body to strike with, the impulse is left out, but the charge, sound and reset
        // below are still handled.
        if (striker) striker->addForceAtPosition(d * s.punchRamp, from, ForceMode::Impulse);
        punching = false;
        // Cleared only after the impulse has used it, so the next wind-up starts from nothing.
        s.punchRamp = 0;
        deps.sound->PlayRandom(holder.attackSounds, holder.transform().position());
        invoke(s.resetPunch, 0.2f);
    }
}

void BK_Controller::ResetPunchLeft() {
    resetPunch(side(false));
}

void BK_Controller::ResetPunchRight() {
    resetPunch(side(true));
}

// The Side is built when the timer fires, so punchInput is the key's state now and not at the
// release. If the key is down again, the next release schedules its own reset.
void BK_Controller::resetPunch(const Side& s) {
    // Held again: the new wind-up owns the drives.
    if (s.punchInput) return;
    s.arm.slerpDrive = s.armRecord;
    s.hand.slerpDrive = s.handRecord;
    if (s.weaponAssigned)
        if (auto* w = s.holder->object().getComponentInChildren<BK_WeaponAttributes>())
            w->OnStandbyMode();
}

// ---------------------------------------------------------------- kick

void BK_Controller::Kick() {
    // The right Side is built after the left leg has run, so its otherKicking already shows a left
    // kick begun in this step. With both keys pressed at once on the ground, the left leg goes
    // first.
    if (!enableKick) return;
    kickLeg(side(false));
    kickLeg(side(true));
}

// Works like punchHand: charge while the key is held, strike on release, reset later. It also
// pushes the root up during the wind-up to support a fighter standing on one leg.
void BK_Controller::kickLeg(const Side& s) {
    BK_Dependencies& deps = *dependencies;
    BK_Player& p = *deps.player;
    BK_State& state = *deps.state;
    RigidBody& root = *p.rootPhysics;
    auto feetActive = [&p] {
        return p.footLeftPhysics->object().activeInHierarchy() &&
               p.footRightPhysics->object().activeInHierarchy();
    };
    // On the ground one leg kicks at a time; in the air both may.
    if (s.kickInput && s.legAttached() && (!s.otherKicking || !state.Grounded())) {
        kicking = true;
        s.kickingFlag = true;
        if (s.right) {
            s.leg.slerpDrive = s.legRecord;
            s.foot.slerpDrive = s.footRecord;
        }
        rampToward(s.kickRamp, 100 * kickForce, engine().time.fixedDeltaTime);
        ease(s.leg, euler(120, 0, 0), 15);
        ease(s.foot, euler(-90, 0, 0), 12);
        // The cap must come after the drives are copied from the records above, as that copy would
        // overwrite it.
        s.leg.slerpDrive.maximumForce = s.foot.slerpDrive.maximumForce = kickWindUpTorque;
        bool support = s.right
                           ? state.Grounded() && feetActive()
                           : state.Grounded() && static_cast<bool>(p.legRightJoint->connectedBody);
        // The push goes on for each step of a supported wind-up: a supportForce of 3 gives a force
        // of 300 upward.
        if (support) root.addForce(kUp * supportForce * 100.0f, ForceMode::Force);
    }
    if (s.kickingFlag && !s.kickInput) {
        s.kickingFlag = false;
        s.leg.slerpDrive = p.noJointDrive;
        s.foot.slerpDrive = p.noJointDrive;
        RigidBody& shoe = s.shoe ? *s.shoe : s.footBody;
        // Only a kick in the air is aimed at the tracked object; from the ground it goes straight
        // ahead.
        bool aimed = headTracking && trackObject && !state.Grounded();
        Vec3 d = aimed ? normalizedOrZero(trackObject->position() - shoe.position())
                       : root.transform().forward();
        // The foot goes with its toe cap: the joints share a part's speed
        // with the whole limb, and the light cap alone handed the shin so
        // little that the kick reached no further than its wind-up's knee.
        shoe.addForce(d * s.kickRamp, ForceMode::VelocityChange);
        // Without a shoe both names mean the same body, and a second push would double its speed.
        if (&shoe != &s.footBody) s.footBody.addForce(d * s.kickRamp, ForceMode::VelocityChange);
        bool hop;
        if (s.right)
            hop = state.Grounded();
        else if (aimed)
            hop = state.Grounded() && feetActive();
        else
            hop = state.Grounded() && static_cast<bool>(p.legLeftJoint->connectedBody);
        // A third of the charge goes into the hop, so a ramp of 90 lifts the root with an impulse
        // of 30. The ramp must not be cleared before this.
        if (hop) root.addForce(kUp * s.kickRamp / 3.0f, ForceMode::Impulse);
        kicking = false;
        s.kickRamp = 0;
        deps.sound->PlayRandom(deps.sound->attackSounds, s.footBody.position());
        invoke(s.resetKick, 0.3f);
    }
}

void BK_Controller::ResetKickLeft() {
    resetKick(side(false));
}

void BK_Controller::ResetKickRight() {
    resetKick(side(true));
}

// Copying the whole records also removes the wind-up's torque cap. The targets are put back too,
// since the wind-up eased them towards 120 and -90 degrees.
void BK_Controller::resetKick(const Side& s) {
    s.leg.slerpDrive = s.legRecord;
    s.foot.slerpDrive = s.footRecord;
    s.leg.targetRotation = s.legRest;
    s.foot.targetRotation = s.footRest;
}

} // namespace bk
