/*
 * Turns contacts on one body part into severing, a knockout or an ordinary hit, tried in that
 * order, with the contact's relative speed as the measure. The part, direction or force is written
 * to the shared BK_State before its reaction is called. An ordinary hit also takes health from the
 * fighter that was touched, not from the owner of this part, and at low health may sever the
 * touched part through that part's own detector.
 */
#include "fighter/control/BK_ImpactDetect.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// Parts are told apart by their scene object, so an empty handle matches nothing.
bool isPart(const Handle<RigidBody>& part, const SceneObject& o) {
    const RigidBody* b = part.get();
    return b && &b->object() == &o;
}

// Whether the body is one of the fighter's parts that its joint no longer holds.
bool cutOff(const BK_Player& p, const RigidBody* body) {
    const auto bodies = p.partBodies();
    // Bodies and joints share one index. Entry 0 is skipped and so is never reported as cut off.
    for (std::size_t i = 1; i < bodies.size(); ++i)
        if (bodies[i] == body) {
            const ConfigurableJoint* j =
                i < p.playerJoints.size() ? p.playerJoints[i].get() : nullptr;
            // A missing joint counts as cut, just like one that has lost its connected body.
            return !j || !j->connectedBody;
        }
    return false;
}

// Gives null for a disabled component as well as an absent one, so switching it off stops severing
// both by contact and by command.
BK_Dismemberment* severing(const BK_Dependencies& deps) {
    BK_Dismemberment* d = deps.dismember.get();
    return d && d->enabled() ? d : nullptr;
}

} // namespace

void BK_ImpactDetect::onStart() {
    thisPhysics = object().getComponent<RigidBody>();
}

// With thresholds of 20 for severing, 10 for a knockout and 5 for a reaction, a speed of 25 tries
// to sever, 12 knocks out when it lands on the head, and 12 on an arm is an ordinary hit.
void BK_ImpactDetect::onContactBegin(const Collision& collision) {
    SceneObject* other = collision.object.get();
    if (!other) return;
    BK_Dependencies& deps = *dependencies;
    BK_State& state = *deps.state;
    const float s = glm::length(collision.relativeVelocity);
    // Something else that moves: another fighter's part, a weapon, a prop.
    // The floor and walls never strike: with contact speeds set for real
    // fists, every footfall of a walk would otherwise be a blow.
    const bool foreign =
        &other->transform().root() != &transform().root() && collision.body.get() != nullptr;
    const Vec3 here = transform().position();
    const Vec3 dir = normalizedOrZero(here - other->transform().position());

    // Tested first, because such a speed would normally pass the lower thresholds too. The contact
    // ends here even if nothing came off, and no health is charged.
    if (BK_Dismemberment* d = severing(deps); d && s >= d->dismemberRequiredForce && foreign) {
        state.impactedPart = thisPhysics;
        state.impactDir = dir;
        state.impactForce = d->dismemberForce;
        state.Damaged();
        DismemberOnCommand();
        // Only a part that really came off stops feeling contacts.
        dismembered = cutOff(*deps.player, thisPhysics.get());
        return;
    }
    if (dismembered) return;

    // A head blow to a fighter already knocked out or dead fails this test and can still count as
    // an ordinary hit below.
    if (s >= state.impactRequiredKo && foreign && state.isAlive && !state.isKnockedOut &&
        isPart(deps.player->headPhysics, object())) {
        state.impactDir = dir;
        state.KnockedOut();
        deps.sound->PlayRandom(deps.sound->knockoutSound, deps.player->headPhysics->position());
        return;
    }

    if (s >= state.reactRequiredForce && foreign) {
        state.impactedPart = thisPhysics;
        state.impactDir = dir;
        // The reaction's strength is a fixed setting: once past the threshold, a faster contact
        // reacts no harder.
        state.impactForce = state.reactForce;
        state.Damaged();
        // The other object may be gone once the reaction's effects have run.
        if (SceneObject* touched = collision.object.get())
            if (auto* otherDeps =
                    touched->transform().root().object().getComponent<BK_Dependencies>())
                chargeOther(*otherDeps, *touched);
        // A part lying severed elsewhere makes no flesh sound.
        if (transform().root().object().getComponent<BK_Dependencies>())
            deps.sound->PlayRandom(deps.sound->fleshImpactSounds, here);
    }
}

// The amounts come from this fighter's controller, the parts from the other's player. Hands and
// feet cost no health, but touching them still leads to the severing draw. Contacts that follow
// within the health lock cost nothing either.
void BK_ImpactDetect::chargeOther(BK_Dependencies& other, SceneObject& touched) {
    const BK_Controller& mine = *dependencies->controller;
    const BK_Player& p = *other.player;
    BK_Health& health = *other.health;
    if (isPart(p.headPhysics, touched)) health.ReduceHealth(mine.headDamage);
    if (isPart(p.rootPhysics, touched) || isPart(p.bodyLowerPhysics, touched) ||
        isPart(p.bodyUpperPhysics, touched))
        health.ReduceHealth(mine.bodyDamage);
    if (isPart(p.armLeftPhysics, touched) || isPart(p.armRightPhysics, touched) ||
        isPart(p.legLeftPhysics, touched) || isPart(p.legRightPhysics, touched))
        health.ReduceHealth(mine.limbDamage);

    // Health is checked after the loss, so a blow that takes it from 12 to 8 of 100 already
    // counts. The draw is made only at low health, and 15 or less severs.
    if (health.CheckDismeberMode() && engine().random.range(0, 100) <= 15)
        if (auto* detector = touched.getComponent<BK_ImpactDetect>())
            detector->DismemberOnCommand();
}

// Finds which part this object is and makes the one matching call. An object that matches none of
// them is left alone.
void BK_ImpactDetect::DismemberOnCommand() {
    BK_Dismemberment* d = severing(*dependencies);
    if (!d) return;
    const BK_Player& p = *dependencies->player;
    const SceneObject& o = object();
    // The root cannot be cut.
    if (isPart(p.bodyLowerPhysics, o))
        d->BodyLowerSever();
    else if (isPart(p.bodyUpperPhysics, o))
        d->BodyUpperSever();
    else if (isPart(p.headPhysics, o))
        d->HeadSever();
    else if (isPart(p.armLeftPhysics, o))
        d->ArmLeftSever();
    else if (isPart(p.armRightPhysics, o))
        d->ArmRightSever();
    else if (isPart(p.handLeftPhysics, o))
        d->HandLeftSever();
    else if (isPart(p.handRightPhysics, o))
        d->HandRightSever();
    else if (isPart(p.legLeftPhysics, o))
        d->LegLeftSever();
    else if (isPart(p.legRightPhysics, o))
        d->LegRightSever();
    else if (isPart(p.footLeftPhysics, o))
        d->FootLeftSever();
    else if (isPart(p.footRightPhysics, o))
        d->FootRightSever();
}

} // namespace bk
