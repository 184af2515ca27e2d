/*
 * Lets each hand of a fighter take, aim, fire and lose a weapon. Both hands run the same code
 * through Hand, a bundle of references that hand() builds anew for each call. onFrame updates the
 * prompt, then equips, then shoots, while onFixedStep aims. Taking a weapon has two stages: pickUp
 * reserves it and waitForBreak attaches it about a frame later. drop undoes the attachment, gives
 * the hand its bare values back and destroys the weapon.
 */
#include "fighter/weapons/BK_Weapons.h"

#include <algorithm>

#include "fighter/FighterLinks.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_Procedural.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_GrabDetector.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_WeaponAttributes.h"
#include "fighter/weapons/BK_WeaponHolder.h"
#include "fighter/weapons/StruckPart.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace bk {

namespace {

BK_WeaponAttributes* attributesOf(const SceneObject* o) {
    return o ? o->getComponent<BK_WeaponAttributes>() : nullptr;
}

// The joint sits on the weapon itself, so its object leads to the attributes. A joint that no
// longer exists gives null.
BK_WeaponAttributes* weaponOn(const Handle<ConfigurableJoint>& joint) {
    const ConfigurableJoint* j = joint.get();
    return j ? attributesOf(&j->object()) : nullptr;
}

using Attributes = BK_WeaponAttributes;

} // namespace

// One hand's share of the fighter, mirrored.
struct BK_Weapons::Hand {
    bool right;
    bool& equipInput;
    // A copy taken when the Hand is built, unlike the flags held by reference, so a Hand is for
    // use at once and not for keeping.
    bool attackInput;
    BK_WeaponHolder& holder;
    BK_GrabDetector* detector;
    ConfigurableJoint& armJoint;
    ConfigurableJoint& handJoint;
    RigidBody& handBody;
    Handle<ConfigurableJoint>& weaponJoint;
    bool& weaponAssigned;
    bool& shooting;
    bool& severed;
    bool& shot;
    Handle<SceneObject>& pending;
    Handle<SceneObject>& hitObject;
    Transform* aimTracker;
    Transform* trackerPoint;
    const Quat& aimTrackRot;
    const Quat& proceduralArmTarget;
    const JointDrive& armRecord;
    const JointDrive& handRecord;
    void (BK_Weapons::*releaseShot)();
    void (BK_Weapons::*sever)();

    // The hand's grab detector holds on to something.
    bool holding() const {
        return detector && (right ? detector->connectedJointRight : detector->connectedJointLeft);
    }
};

// The aggregate is filled by position, so both branches must follow the order in which Hand
// declares its members; swapping two neighbours of one type would still compile. Holders, joints
// and the hand's body are dereferenced here and must exist whenever a Hand is built.
BK_Weapons::Hand BK_Weapons::hand(bool right) {
    BK_Dependencies& d = *dependencies;
    BK_Player& p = *d.player;
    BK_Inputs& in = *d.inputs;
    BK_Controller& c = *d.controller;
    BK_Procedural& proc = *d.procedural;
    if (!right)
        return {false,
                in.keyEquipLeft_Input,
                in.mouseLeft_input,
                *equipLeft,
                c.grabDetectLeft.get(),
                *p.armLeftJoint,
                *p.handLeftJoint,
                *p.handLeftPhysics,
                weaponLeftJoint,
                weaponAssignedLeft,
                shootingLeft,
                severedLeftArm,
                shotLeft,
                pendingLeft,
                hitObjectLeft,
                aimLeftTracker.get(),
                trackerPointLeft.get(),
                leftArmAimTrackRot,
                proc.armLeftTarget,
                p.armLeftJointDrive,
                p.handLeftJointDrive,
                &BK_Weapons::shotRateLeft,
                &BK_Weapons::WeaponLeftSever};
    return {true,
            in.keyEquipRight_Input,
            in.mouseRight_input,
            *equipRight,
            c.grabDetectRight.get(),
            *p.armRightJoint,
            *p.handRightJoint,
            *p.handRightPhysics,
            weaponRightJoint,
            weaponAssignedRight,
            shootingRight,
            severedRightArm,
            shotRight,
            pendingRight,
            hitObjectRight,
            aimRightTracker.get(),
            trackerPointRight.get(),
            rightArmAimTrackRot,
            proc.armRightTarget,
            p.armRightJointDrive,
            p.handRightJointDrive,
            &BK_Weapons::shotRateRight,
            &BK_Weapons::WeaponRightSever};
}

// ---------------------------------------------------------------- creation

void BK_Weapons::onCreate() {
    SceneContainers c = FighterLinks::of(engine()).containers();
    // References that are already set win; the scene's containers fill in just the empty ones.
    if (!weaponContainer) weaponContainer = c.weaponContainer;
    if (!shellContainer) shellContainer = c.shellContainer;
    if (!particleContainer) particleContainer = c.particleContainer;
    if (!crossHair) crossHair = c.crossHair;
    if (!indicator && !dependencies->inputs->simpleAI) indicator = c.equipIndicator;
    WeaponReferences();
}

void BK_Weapons::WeaponReferences() {
    // The resting rotation is the zero of aiming: aimHand measures the tracker's turn against it.
    if (Transform* t = aimLeftTracker.get()) leftArmAimTrackRot = t->localRotation();
    if (Transform* t = aimRightTracker.get()) rightArmAimTrackRot = t->localRotation();
    for (const Handle<SceneObject>& w : weapons)
        if (BK_WeaponAttributes* a = attributesOf(w.get())) a->weaponContainer = weaponContainer;
}

// ---------------------------------------------------------------- choosing

float BK_Weapons::rootDistance(const SceneObject& weapon) const {
    return glm::distance(weapon.transform().position(),
                         dependencies->player->rootPhysics->transform().position());
}

SceneObject* BK_Weapons::nearest(bool pruneDestroyed) {
    // Pruning shrinks the shared list itself, so it may be empty afterwards even if the caller
    // found it filled. The result is null when no live weapon is left.
    if (pruneDestroyed) std::erase_if(weapons, [](const Handle<SceneObject>& w) { return !w; });
    // Nearest by squared distance; the earlier entry wins a tie.
    const Vec3 root = dependencies->player->rootPhysics->transform().position();
    SceneObject* best = nullptr;
    float bestD2 = 0;
    for (const Handle<SceneObject>& h : weapons) {
        SceneObject* w = h.get();
        if (!w) continue;
        Vec3 d = w->transform().position() - root;
        float d2 = glm::dot(d, d);
        if (!best || d2 < bestD2) {
            best = w;
            bestD2 = d2;
        }
    }
    return best;
}

BK_WeaponAttributes* BK_Weapons::heldWeapon(bool right) const {
    return weaponOn(right ? weaponRightJoint : weaponLeftJoint);
}

// ---------------------------------------------------------------- each frame

void BK_Weapons::onFrame() {
    const BK_State& state = *dependencies->state;
    // Knocked out, a fighter keeps its weapons but cannot use them; dead, it loses them.
    if (state.isAlive && !state.isKnockedOut) {
        WeaponIndicator();
        WeaponEquip();
        WeaponShoot();
    }
    if (!state.isAlive) DropAllWeapons();
}

void BK_Weapons::WeaponIndicator() {
    Transform* prompt = indicator.get();
    // An enemy is made an opponent after its creation, when it has taken the
    // scene's prompt already: the prompt is the player's alone.
    if (weapons.empty() || !prompt || dependencies->inputs->simpleAI) return;
    if (weaponAssignedLeft && weaponAssignedRight) {
        prompt->object().setActive(false);
        return;
    }
    SceneObject* w = nearest(true);
    if (!w) return;
    BK_WeaponAttributes* a = attributesOf(w);
    // Just the nearest weapon counts: when it is assigned or out of range the prompt hides, and
    // the next nearest is not tried.
    if ((a && a->weaponAssigned) || rootDistance(*w) > equipRange) {
        prompt->object().setActive(false);
        return;
    }
    prompt->setPosition(w->transform().position());
    prompt->object().setActive(true);
}

void BK_Weapons::WeaponEquip() {
    // The left hand goes first. Since a Hand is built for each call, the right hand sees what the
    // left has just reserved, and the sever checks see the state both leave behind.
    equipHand(hand(false));
    equipHand(hand(true));
    severedCheck(hand(false));
    severedCheck(hand(true));
}

void BK_Weapons::equipHand(const Hand& h) {
    if (!h.equipInput || h.severed) return;
    // The key that takes a weapon also drops it. While the hand is aiming a gun the drop is
    // skipped, and the assigned check further down then ends the call.
    if (h.weaponAssigned && !h.shooting) {
        drop(h);
        return;
    }
    if (weapons.empty()) return;
    closestWeapon = nearest(true);
    SceneObject* w = closestWeapon.get();
    BK_WeaponAttributes* a = attributesOf(w);
    // A hand about to attach one weapon takes no other meanwhile.
    if (!w || !a || a->weaponAssigned || a->attachPending || rootDistance(*w) > equipRange ||
        h.holding() || h.weaponAssigned || h.pending)
        return;
    pickUp(h);
}

void BK_Weapons::severedCheck(const Hand& h) {
    // A joint without a connected body means that the limb has come off, and losing either arm or
    // hand costs the weapon. The check repeats while the hand joint stays empty, but drop returns
    // early when there is no weapon joint.
    if ((!h.severed && !h.armJoint.connectedBody) || !h.handJoint.connectedBody) {
        h.severed = true;
        drop(h);
    }
}

void BK_Weapons::pickUp(const Hand& h) {
    // The caller must have set closestWeapon to a live object with weapon attributes; both are
    // dereferenced here.
    SceneObject& w = *closestWeapon;
    BK_WeaponAttributes& a = *attributesOf(&w);
    // A weapon pinned where it lies is let go at the next physics step.
    if (auto* pin = w.getComponent<FixedJoint>()) pin->breakForce = 0;
    Attributes::enableAll(a.weaponHandleColliders, false);
    std::erase_if(weapons, [&w](const Handle<SceneObject>& c) { return c.get() == &w; });
    if (enableWeaponHeadTrack) {
        // A weapon can be a head-track target too. It has to leave this list once taken, because
        // WeaponShoot aims at the first entry.
        auto& list = dependencies->controller->headTrackContainer;
        std::erase_if(list, [&w](const Handle<Transform>& t) { return t.get() == &w.transform(); });
    }
    if (a.isGun) isGun = true;
    a.owner = dependencies;
    a.canDamage = true;
    // This mark and the hand's pending handle are set before the task starts, since the task is
    // what clears them after its wait.
    a.attachPending = true;
    h.pending = &w;
    startTask(waitForBreak(h.right, &w));
    h.holder.attackSounds = a.attackSounds;
    BK_Sound& sound = *dependencies->sound;
    if (sound.soundSource) {
        sound.soundToPlay = sound.equipSound;
        sound.soundPoint = h.holder.transform().position();
        sound.PlayAudio();
    }
}

Task BK_Weapons::waitForBreak(bool right, Handle<SceneObject> weapon) {
    // About a frame, so that the physics breaks a pin the weapon had.
    co_await waitSeconds(engine().time.smoothDeltaTime());
    Hand h = hand(right);
    // Cleared ahead of the early returns, so that a weapon destroyed during the wait does not
    // leave the hand blocked.
    h.pending.reset();
    SceneObject* w = weapon.get();
    BK_WeaponAttributes* a = attributesOf(w);
    if (!a) co_return;
    a->attachPending = false;
    // Dead or handless by now: the weapon stays where it lies, for others.
    if (h.severed || !dependencies->state->isAlive) {
        Attributes::enableAll(a->weaponHandleColliders, true);
        a->owner.reset();
        a->canDamage = false;
        co_return;
    }
    BK_WeaponHolder& holder = h.holder;
    Transform& t = w->transform();
    // The weapon is placed in the hand before the joint is added, since fully locked axes hold it
    // as they find it.
    t.setPositionAndRotation(holder.transform().position(), holder.transform().rotation());
    t.setParent(&holder.transform());
    // Into the hand at the hand's own speed, so that taking it is no blow.
    if (RigidBody* wb = a->weaponPhysics.get()) {
        wb->setVelocity(h.handBody.velocity());
        wb->setAngularVelocity(h.handBody.angularVelocity());
    }
    auto& j = w->addComponent<ConfigurableJoint>();
    j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
    j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Locked;
    // The order matters: here the holder's weaponPhysics is still the hand's own body, and a few
    // lines below it becomes the weapon's. Read after that, it would join the weapon to itself.
    j.connectedBody = holder.weaponPhysics;
    j.projectionDistance = weaponStretch;
    h.weaponJoint = &j;
    holder.attackForce = a->attackForce;
    holder.attackPoint = a->attackPoint;
    holder.weaponPhysics = a->weaponPhysics;
    holder.dependencies = dependencies;
    a->weaponAssigned = true;
    h.weaponAssigned = true;
}

// Takes the nearest weapon with a hand drawn at random and without applying equipRange. If the
// drawn hand is severed or busy, nothing happens; the other hand is not tried.
void BK_Weapons::EquipWeaponNow() {
    if (!dependencies->state->isAlive) return;
    Hand h = hand(engine().random.range(0, 1) == 1);
    if (h.severed || weapons.empty()) return;
    closestWeapon = nearest(false);
    if (!closestWeapon || !attributesOf(closestWeapon.get())) return;
    if (h.holding() || h.weaponAssigned || h.pending) return;
    pickUp(h);
}

// ---------------------------------------------------------------- drops

void BK_Weapons::DropWeaponLeft() {
    drop(hand(false));
}

void BK_Weapons::DropWeaponRight() {
    drop(hand(true));
}

void BK_Weapons::DropAllWeapons() {
    if (weaponAssignedLeft) DropWeaponLeft();
    if (weaponAssignedRight) DropWeaponRight();
}

void BK_Weapons::drop(const Hand& h) {
    ConfigurableJoint* joint = h.weaponJoint.get();
    if (!joint) return;
    isGun = false;
    BK_WeaponAttributes* a = attributesOf(&joint->object());
    if (a) {
        Attributes::enableAll(a->weaponHandleColliders, true);
        if (!a->pierced) joint->transform().setParent(weaponContainer.get());
        // A gun dropped this frame still hangs on its joint until the step.
        const bool otherHolds = h.right ? weaponAssignedLeft : weaponAssignedRight;
        BK_WeaponAttributes* other = weaponOn(h.right ? weaponLeftJoint : weaponRightJoint);
        // Two guns share one crosshair, so dropping one hides it unless the other hand still has a
        // gun.
        if (a->isGun && !(otherHolds && other && other->isGun))
            if (Transform* c = crossHair.get()) c->object().setActive(false);
    }
    BK_WeaponHolder& holder = h.holder;
    holder.attackForce = dependencies->controller->punchForce;
    holder.attackPoint = &holder.transform();
    // The next weapon's joint will connect to this body, so it has to be the hand's own again.
    holder.weaponPhysics = holder.object().getComponent<RigidBody>();
    h.weaponAssigned = false;
    // A continuous-fire gun fires once per pull and its lock has no timed
    // release: it ends with the gun, so that the hand fires the next one.
    if (a && a->isDiferentGun) h.shot = false;
    if (a) {
        a->weaponAssigned = false;
        a->StartToDestory();
    }
    joint->breakForce = 0;
    BK_Sound& sound = *dependencies->sound;
    holder.attackSounds = sound.attackSounds;
    if (sound.soundSource) {
        sound.soundToPlay = sound.dropSound;
        sound.soundPoint = holder.transform().position();
        sound.PlayAudio();
    }
}

// ---------------------------------------------------------------- aim

void BK_Weapons::onFixedStep() {
    const BK_State& state = *dependencies->state;
    // Aiming sets joint drives and targets and scales its easing by the fixed step, so it belongs
    // here and not in onFrame.
    if (state.isAlive && !state.isKnockedOut) WeaponAim();
}

void BK_Weapons::WeaponAim() {
    aimHand(hand(false));
    aimHand(hand(true));
}

void BK_Weapons::aimHand(const Hand& h) {
    BK_Player& p = *dependencies->player;
    if (h.weaponAssigned && h.attackInput) {
        Transform* tracker = h.aimTracker;
        if (!tracker) return;
        Vec3 at = 100.0f * p.rootPhysics->transform().forward();
        Vec3 d = at - tracker->position();
        // A direction of almost no length gives no usable rotation, so the tracker keeps its old
        // one.
        if (glm::dot(d, d) > 1e-10f) tracker->setRotation(lookRotation(d, kUp));
        if (h.trackerPoint) tracker->setPosition(h.trackerPoint->position());
        BK_WeaponAttributes* a = weaponOn(h.weaponJoint);
        if (!a || !a->isGun) return;
        // Marks the aiming pose as applied: equipHand does not drop while it is set, and the
        // branch below uses it to restore the joints once.
        h.shooting = true;
        isGun = true;
        // The player sees where its gun is aimed while it aims.
        if (!dependencies->inputs->simpleAI)
            if (Transform* c = crossHair.get()) c->object().setActive(true);
        p.bodyLowerJoint->slerpDrive = p.bodyPoseJointDrive;
        p.bodyUpperJoint->slerpDrive = p.bodyPoseJointDrive;
        h.armJoint.slerpDrive = p.armsPoseJointDrive;
        h.handJoint.slerpDrive = p.armsPoseJointDrive;
        // With the tracker at its resting rotation the last two factors cancel and the upper
        // body's rotation alone remains. A turned tracker adds the opposite of its turn.
        Quat r = p.bodyUpperPhysics->transform().localRotation() *
                 glm::inverse(tracker->localRotation()) * h.aimTrackRot;
        // Eased, not set at once: with a fixed step of 0.02 seconds the factor is 0.6, so each
        // step covers 60 percent of the remaining turn.
        h.armJoint.targetRotation =
            slerp(h.armJoint.targetRotation, r, 30 * engine().time.fixedDeltaTime);
    } else if (h.shooting) {
        // Reached when the attack input or the weapon is gone. Clearing the flag keeps later steps
        // from setting the arm's target and drives again.
        h.shooting = false;
        h.armJoint.targetRotation = h.proceduralArmTarget;
        p.bodyLowerJoint->slerpDrive = p.bodyLowerJointDrive;
        p.bodyUpperJoint->slerpDrive = p.bodyUpperJointDrive;
        h.armJoint.slerpDrive = h.armRecord;
        h.handJoint.slerpDrive = h.handRecord;
    }
}

// ---------------------------------------------------------------- shoot

void BK_Weapons::WeaponShoot() {
    const BK_Inputs& in = *dependencies->inputs;
    if (!(weaponAssignedLeft || weaponAssignedRight) ||
        !(in.mouseLeft_input || in.mouseRight_input))
        return;
    const auto& list = dependencies->controller->headTrackContainer;
    const Transform* target = list.empty() ? nullptr : list.front().get();
    if (!target) return;
    // Level with the muzzle, not at the height 0: with the floor at 0 every
    // shot went for the ground between the target's feet.
    const Vec3 aim = target->position();
    shootDir = aim;
    raycastHitObject = true;
    shootHand(hand(false), aim);
    shootHand(hand(true), aim);
}

void BK_Weapons::shootHand(const Hand& h, const Vec3& aimAt) {
    BK_WeaponAttributes* a = weaponOn(h.weaponJoint);
    if (!h.weaponAssigned || !a || !a->isGun || !h.attackInput || h.shot) return;
    // Locks the hand until releaseShot runs after fireRate seconds: at the default 0.25 a held
    // button gives about four shots a second. A continuous-fire gun returns before that call is
    // scheduled and keeps the lock until drop.
    h.shot = true;
    const Vec3 muzzle = a->shootPoint ? a->shootPoint->position() : a->transform().position();
    // The target's height gives way to the muzzle's: a muzzle at height 1.4 and a target at (3,
    // 1.7, 5) give (3, 1.4, 5), a level ray.
    const Vec3 aim{aimAt.x, muzzle.y, aimAt.z};
    if (a->isDiferentGun) {
        a->GunShooted(aim - muzzle);
        return;
    }
    RaycastHit hit;
    PhysicsWorld& world = PhysicsWorld::of(engine());
    if (world.raycast(muzzle, aim - muzzle, hit)) {
        SceneObject* struck = hit.collider ? &hit.collider->object() : hit.object.get();
        // Kept for the delayed cut, which reads it 0.1 seconds later; another hit by this hand
        // within that time replaces it.
        h.hitObject = struck;
        if (RigidBody* b = hit.body.get())
            b->addForce(-hit.normal * a->hitForce, ForceMode::Impulse);
        if (muzzleFlash)
            engine().instantiate(muzzleFlash, muzzle, kIdentity, particleContainer.get());
        if (a->shell && a->shellPoint)
            engine().instantiate(a->shell, a->shellPoint->position(), a->shellPoint->rotation(),
                                 shellContainer.get());
        const Transform& ht = h.handBody.transform();
        // With a recoilForce of 10 the impulse is ten units along the hand's up axis and one
        // against its forward axis.
        h.handBody.addForce(ht.up() * a->recoilForce - ht.forward(), ForceMode::Impulse);

        BK_State& myState = *dependencies->state;
        Transform* effects = myState.particleContainer.get();
        const bool fighterLayer = struck && Attributes::onFighterLayer(*struck);
        if (struck && &struck->transform().root() != &transform().root() && fighterLayer)
            if (auto* other = struck->transform().root().object().getComponent<BK_Dependencies>()) {
                // Spent per fighter struck, not per shot: walls and loose objects cost nothing.
                // From the default of 3, the third hit brings it to zero and the weapon's own
                // onAfterFrame then ends the gun.
                a->hitCount -= 1;
                BK_Health& health = *other->health;
                switch (struckPart(*other->player, *struck)) {
                case StruckPart::Head:
                    health.ReduceHealth(a->headShotDamage);
                    // Tested after the damage, so the effect marks a head shot that was survived.
                    if (health.playerHealth > 0 && other->state->isAlive && a->headShotParticle)
                        engine().instantiate(a->headShotParticle, hit.point, kIdentity, effects);
                    break;
                case StruckPart::Body:
                    health.ReduceHealth(a->bodyShotDamage);
                    break;
                case StruckPart::Limb:
                // Hands and feet count as limbs for a shot, unlike a weapon's contact, which does
                // them no damage.
                case StruckPart::Extremity:
                    health.ReduceHealth(a->limbShotDamage);
                    break;
                case StruckPart::None:
                    break;
                }
                // The cut comes a tenth of a second later and looks the detector up again, since
                // the part may be gone by then.
                if (a->burst && struck->getComponent<BK_ImpactDetect>()) invoke(h.sever, 0.1f);
            }
        const Template& impact = fighterLayer ? a->hitPlayerParticle : a->hitObjectParticle;
        if (impact) engine().instantiate(impact, hit.point, kIdentity, effects);
        BK_Sound& sound = *dependencies->sound;
        if (sound.soundSource) {
            sound.soundToPlay = fighterLayer ? a->bulletHitPlayerSound : a->bulletHitObjectSound;
            sound.soundPoint = hit.point;
            sound.PlayAudio();
            sound.PlayRandom(a->gunSounds, a->transform().position());
        }
    }
    // Outside the hit branch, so that a miss starts the wait too; otherwise the hand would stay
    // locked after it.
    invoke(h.releaseShot, a->fireRate);
}

void BK_Weapons::shotRateLeft() {
    shotLeft = false;
}

void BK_Weapons::shotRateRight() {
    shotRight = false;
}

void BK_Weapons::WeaponLeftSever() {
    // An empty handle means the struck part went during the delay, and then nothing is cut.
    if (SceneObject* o = hitObjectLeft.get())
        if (auto* d = o->getComponent<BK_ImpactDetect>()) d->DismemberOnCommand();
}

void BK_Weapons::WeaponRightSever() {
    // Reads the right hand's own record, so two guns fired together can cut different parts.
    if (SceneObject* o = hitObjectRight.get())
        if (auto* d = o->getComponent<BK_ImpactDetect>()) d->DismemberOnCommand();
}

} // namespace bk
