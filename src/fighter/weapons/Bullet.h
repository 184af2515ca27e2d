#pragma once
#include "platform/scene/Component.h"

namespace bk {

// The damage zone of a continuous-fire gun: a trigger volume, active only
// while the gun fires, that takes hit points from a fighter staying in it.
class Bullet : public Component {
public:
    float BulletVelocity = 0;
    float DestroyTime = 0;
    bool ImpactAddForce = true;
    // Not read: a tick always costs kTickDamage.
    float damage = 20;
    float damageInterval = 0.5f;
    // Shared by everything inside, so it runs once per staying collider per step.
    float timer = 0;

    static constexpr float kTickDamage = 20;

    void onTriggerStay(Collider& other) override;
};

} // namespace bk
