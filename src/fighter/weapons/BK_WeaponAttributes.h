#pragma once
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Task.h"
#include "platform/scene/Transform.h"

namespace bk {

class AudioClip;
class BK_Dependencies;
class BK_ObjectOutOfBound;
class Bullet;
class Collider;
class RigidBody;

// One weapon's settings and run-time state, on the weapon's top object. It
// decides what a contact of the weapon does (a blade's cut, damage by the part
// struck, a pin into what it struck), keeps the pin, the layers and the
// out-of-bounds checker right after every frame, and ends the weapon once its
// hits are spent or it is dropped.
class BK_WeaponAttributes : public Component {
public:
    using Clip = std::shared_ptr<const AudioClip>;

    bool isBlade = false;
    float attackForce = 0;
    Handle<Transform> attackPoint;
    Handle<RigidBody> weaponPhysics;
    // Least contact speed that hurts or cuts, m/s.
    float impactRequiredDamage = 50;
    float headHitDamage = 20;
    float bodyHitDamage = 10;
    float limbHitDamage = 5;
    std::vector<Clip> attackSounds;
    bool canPierce = false;
    // Least contact speed that pins the weapon into what it struck, m/s.
    float pierceForceRequired = 25;
    // The pin's break force once it has held for a moment, N.
    float breakForceRequired = 30000;
    Template piercePlayerParticle;
    Template pierceObjectParticle;
    bool isGun = false;
    bool burst = false;
    float fireRate = 0.25f;
    float recoilForce = 10;
    float hitForce = 100;
    Template shell;
    Handle<Transform> shootPoint;
    Handle<Transform> shellPoint;
    Handle<Bullet> bullet;
    float headShotDamage = 100;
    float bodyShotDamage = 30;
    float limbShotDamage = 10;
    Template muzzleParticle;
    Template hitPlayerParticle;
    Template hitObjectParticle;
    Template headShotParticle;
    // The colliders of the weapon at rest: off while it is held.
    std::vector<Handle<Collider>> weaponHandleColliders;
    // The striking colliders: on only while a swing is wound up.
    std::vector<Handle<Collider>> activeCollider;
    std::vector<Clip> gunSounds;
    Clip bulletHitPlayerSound;
    Clip bulletHitObjectSound;
    bool weaponAssigned = false;
    bool pierced = false;
    Handle<Transform> weaponContainer;
    float hitCount = 3;
    Template destoryParticle;
    bool isDiferentGun = false;
    float duration = 4;
    Handle<BK_Dependencies> owner;
    bool canDamage = false;
    Clip diffrentGunSound;
    // A hand has chosen this weapon and attaches it on the next frame; no
    // other hand may choose it meanwhile.
    bool attachPending = false;

    void OnStandbyMode();
    void OnAttackMode();
    void SetBreakForce();
    void GunShooted(const Vec3& shootDirection);
    void StartToDestory();

    void onCreate() override;
    void onContactBegin(const Collision& collision) override;
    void onAfterFrame() override;

    // Switches every live collider of the list.
    static void enableAll(const std::vector<Handle<Collider>>& colliders, bool on);
    // The object is on a fighter's layer ("Brawlkin" or "Brawlkin (Other)").
    static bool onFighterLayer(const SceneObject& o);

private:
    Task clearDamageState();
    Task continuousFire();
    // Whether the object's top-level ancestor is the weapon's.
    bool belongsWithWeapon(const SceneObject& o) const;
    void spawnOnPart(const Template& effect, const Vec3& at, Transform& part);
    void setLayers(SceneObject& o, int layer);

    Handle<Transform> weaponPrevParent;
    int thisWeaponLayerRecord = 0;
    bool damageState = false;
};

} // namespace bk
