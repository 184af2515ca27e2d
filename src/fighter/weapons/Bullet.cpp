/*
 * Takes kTickDamage from a fighter whose collider stays in the trigger, once the summed contact
 * time exceeds damageInterval.
 */
#include "fighter/weapons/Bullet.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Health.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void Bullet::onTriggerStay(Collider& other) {
    const SceneObject& o = other.object();
    if (o.compareTag("Bullet")) return;
    timer += engine().time.deltaTime();
    if (!(o.compareTag("Player") || o.compareTag("Enemy")) || !(timer > damageInterval)) return;
    timer = 0;
    // The collider may sit on one body part, so BK_Dependencies is sought on the hierarchy's root.
    if (auto* d = o.transform().root().object().getComponent<BK_Dependencies>())
        if (BK_Health* h = d->health.get()) h->ReduceHealth(kTickDamage);
}

} // namespace bk
