/*
 * Turns contacts into cuts, damage or a pin, and switches the weapon's colliders between rest,
 * standby and attack. A contact first runs the cut or damage branch and then separately tests for
 * piercing, which joins the weapon to the struck body and reparents it; onAfterFrame notices a
 * broken pin and undoes that. hitCount links the parts: damage and continuous fire lower it, and
 * at zero onAfterFrame drops the weapon and disables this component.
 */
#include "fighter/weapons/BK_WeaponAttributes.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_ImpactDetect.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_ObjectOutOfBound.h"
#include "fighter/weapons/BK_Weapons.h"
#include "fighter/weapons/Bullet.h"
#include "fighter/weapons/StruckPart.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

bool onObjectsLayer(const SceneObject& o) {
    return o.layer == o.engine().layers.nameToLayer("Objects");
}

} // namespace

bool BK_WeaponAttributes::onFighterLayer(const SceneObject& o) {
    const Layers& layers = o.engine().layers;
    return o.layer == layers.nameToLayer("Brawlkin") ||
           o.layer == layers.nameToLayer("Brawlkin (Other)");
}

void BK_WeaponAttributes::enableAll(const std::vector<Handle<Collider>>& colliders, bool on) {
    for (const Handle<Collider>& c : colliders)
        if (Collider* col = c.get()) col->setEnabled(on);
}

void BK_WeaponAttributes::onCreate() {
    OnStandbyMode();
    // This is the layer onAfterFrame gives back to a loose weapon, so it must be read before a
    // holder's layer has replaced it.
    thisWeaponLayerRecord = object().layer;
}

void BK_WeaponAttributes::OnStandbyMode() {
    enableAll(activeCollider, false);
}

void BK_WeaponAttributes::OnAttackMode() {
    // Held between swings a weapon has no shape and may lie through the floor
    // or a leg; made solid there it would start the swing deep inside. A
    // striking part that overlaps something, that something lies across from
    // the grip out past its middle (a wall between fist and edge), or whose
    // far end is under something, waits for the next step of the wind-up.
    PhysicsWorld& world = PhysicsWorld::of(engine());
    const Vec3 grip = transform().position();
    auto foreign = [&](const Vec3& from, const Vec3& d, float length) {
        RaycastHit hit;
        return world.raycast(from, d, hit, length) && hit.object && !belongsWithWeapon(*hit.object);
    };
    auto overlapsForeign = [&](const Collider& c) {
        for (const Handle<Collider>& o :
             world.overlaps(c, PhysicsWorld::kDefaultRaycastLayers, QueryTriggers::Ignore))
            if (o && !belongsWithWeapon(o->object())) return true;
        return false;
    };
    for (const Handle<Collider>& h : activeCollider) {
        Collider* c = h.get();
        if (!c || c->enabled()) continue;
        // Half as far again as the collider's node: a node 0.4 from the grip gives a ray of 0.6.
        // The second ray drops one unit onto that far end to find cover above it.
        const Vec3 out = 1.5f * (c->transform().position() - grip);
        const float reach = glm::length(out);
        if (reach > 0 && (foreign(grip, out, reach) || foreign(grip + out + kUp, -kUp, 1)))
            continue;
        if (overlapsForeign(*c)) continue;
        c->setEnabled(true);
    }
}

bool BK_WeaponAttributes::belongsWithWeapon(const SceneObject& o) const {
    // While held, the weapon is parented under the hand, so the holder's whole hierarchy counts as
    // its own and takes neither damage nor a pin.
    return &o.transform().root() == &transform().root();
}

void BK_WeaponAttributes::spawnOnPart(const Template& effect, const Vec3& at, Transform& part) {
    SceneObject& e = engine().instantiate(effect, at, kIdentity, &part);
    e.transform().setLocalScale(Vec3(1));
}

void BK_WeaponAttributes::onContactBegin(const Collision& collision) {
    SceneObject* part = collision.object.get();
    if (!part) return;
    const float speed = glm::length(collision.relativeVelocity);
    const bool mine = belongsWithWeapon(*part);

    // A fast blade cuts instead of hurting, whoever holds it, held or not.
    if (isBlade && speed >= impactRequiredDamage && !mine) {
        if (auto* detector = part->getComponent<BK_ImpactDetect>()) detector->DismemberOnCommand();
    } else if (canDamage && speed >= impactRequiredDamage && !mine) {
        if (auto* fighter = part->transform().root().object().getComponent<BK_Dependencies>()) {
            BK_Health& health = *fighter->health;
            switch (struckPart(*fighter->player, *part)) {
            case StruckPart::Head:
                health.ReduceHealth(headHitDamage);
                break;
            case StruckPart::Body:
                health.ReduceHealth(bodyHitDamage);
                break;
            case StruckPart::Limb:
                health.ReduceHealth(limbHitDamage);
                break;
            default:
                break; // hands and feet take no weapon damage
            }
            // Both ends are included, so 21 of 101 values pass: about one hit in five also cuts,
            // once the health reports its dismember mode.
            if (health.CheckDismeberMode() && engine().random.range(0, 100) <= 20)
                if (auto* detector = part->getComponent<BK_ImpactDetect>())
                    detector->DismemberOnCommand();
            // A swing may touch several parts in quick succession; the flag makes them cost one
            // hit per 0.3 seconds. The damage above is still taken for each contact.
            if (!damageState) {
                damageState = true;
                hitCount -= 1;
                startTask(clearDamageState());
            }
            if (!isGun) {
                if (onFighterLayer(*part) && piercePlayerParticle)
                    spawnOnPart(piercePlayerParticle, part->transform().position(),
                                part->transform());
                else if (onObjectsLayer(*part) && pierceObjectParticle && attackPoint)
                    spawnOnPart(pierceObjectParticle, attackPoint->position(), part->transform());
            }
        }
    }

    // The part may be gone once a cut has run.
    part = collision.object.get();
    RigidBody* partBody = collision.body.get();
    // Piercing has its own speed limit and does not depend on the branch above. With the defaults
    // a contact at 30 can pin but does no damage, while one at 60 can do both.
    if (!canPierce || pierced || speed < pierceForceRequired || !part || !partBody || mine ||
        !(onFighterLayer(*part) || onObjectsLayer(*part)) || !weaponPhysics)
        return;
    pierced = true;
    // Pinned, the weapon is carried by what it pierced: its shapes, deep in
    // that body and its neighbours, would only fight the pin.
    enableAll(weaponHandleColliders, false);
    enableAll(activeCollider, false);
    auto& pin = weaponPhysics->object().addComponent<FixedJoint>();
    pin.connectedBody = partBody;
    pin.enablePreprocessing = false;
    // Remembered before the reparenting below, so that a held weapon returns to its hand when the
    // pin breaks.
    weaponPrevParent = transform().parent();
    transform().setParent(&part->transform());
    if (onObjectsLayer(*part)) {
        if (pierceObjectParticle && attackPoint)
            spawnOnPart(pierceObjectParticle, attackPoint->position(), part->transform());
    } else {
        const Vec3 at = part->transform().position();
        if (piercePlayerParticle) spawnOnPart(piercePlayerParticle, at, part->transform());
        if (BK_Dependencies* o = owner.get())
            if (o->controller->hitEffect)
                engine().instantiate(o->controller->hitEffect, at, kIdentity,
                                     o->state->particleContainer.get());
    }
    // Until this call the joint keeps the break force it was created with. If the pin has gone by
    // then, SetBreakForce does nothing.
    invoke(&BK_WeaponAttributes::SetBreakForce, 0.3f);
}

Task BK_WeaponAttributes::clearDamageState() {
    co_await waitSeconds(0.3);
    damageState = false;
}

void BK_WeaponAttributes::SetBreakForce() {
    if (!weaponPhysics) return;
    if (auto* pin = weaponPhysics->object().getComponent<FixedJoint>())
        pin->breakForce = breakForceRequired;
}

void BK_WeaponAttributes::setLayers(SceneObject& o, int layer) {
    o.layer = layer;
    // An inactive child is skipped together with everything beneath it.
    for (Transform* c : o.transform().children())
        if (c->object().activeInHierarchy()) setLayers(c->object(), layer);
}

void BK_WeaponAttributes::onAfterFrame() {
    FixedJoint* pin = weaponPhysics ? weaponPhysics->object().getComponent<FixedJoint>() : nullptr;
    if (canPierce) {
        if (pierced && !pin) {
            pierced = false;
            Transform* back = weaponAssigned ? weaponPrevParent.get() : weaponContainer.get();
            transform().setParent(back);
            // Loose, it lies on its handle again; held, it waits for a swing.
            if (!weaponAssigned) enableAll(weaponHandleColliders, true);
        } else if (!pierced && pin) {
            // A fixed joint without the pierced flag is not a contact's pin; zero break force lets
            // the physics break it.
            pin->breakForce = 0;
        }
    }
    // Loose, pinned or not, a weapon can still fall out of the world.
    if (auto* oob = object().getComponent<BK_ObjectOutOfBound>()) oob->setEnabled(!weaponAssigned);
    // Held, the weapon takes the layer of its topmost ancestor. Pinned, its layers are left alone,
    // since the root is then that of whatever it struck.
    if (!pierced)
        setLayers(object(),
                  weaponAssigned ? transform().root().object().layer : thisWeaponLayerRecord);
    if (hitCount <= 0) {
        // The drop comes first because it turns the handle colliders on and clears weaponAssigned;
        // the lines below reverse both. Marked as assigned, the spent weapon is refused by
        // equipHand.
        if (BK_Dependencies* o = owner.get()) o->weapons->DropAllWeapons();
        enableAll(activeCollider, false);
        enableAll(weaponHandleColliders, false);
        weaponAssigned = true;
        setEnabled(false);
    }
}

void BK_WeaponAttributes::GunShooted(const Vec3& /*shootDirection*/) {
    if (BK_Dependencies* o = owner.get()) {
        BK_Sound& sound = *o->sound;
        sound.soundToPlay = diffrentGunSound;
        sound.soundPoint = o->player->rootJoint->transform().position();
        sound.PlayLoopSound(true);
    }
    // There is no ray for this kind of gun: its bullet object is switched on for the whole burst,
    // and continuousFire switches it off.
    if (Bullet* b = bullet.get()) b->object().setActive(true);
    startTask(continuousFire());
}

Task BK_WeaponAttributes::continuousFire() {
    co_await waitSeconds(duration);
    if (BK_Dependencies* o = owner.get()) o->sound->PlayLoopSound(false);
    if (Bullet* b = bullet.get()) b->object().setActive(false);
    // With no hits left, onAfterFrame retires the gun, so it lasts for one burst: 4 seconds from
    // the pull at the default duration.
    hitCount = 0;
}

void BK_WeaponAttributes::StartToDestory() {
    setEnabled(false);
    if (destoryParticle) engine().instantiate(destoryParticle, transform().position(), kIdentity);
    engine().destroy(object());
}

} // namespace bk
