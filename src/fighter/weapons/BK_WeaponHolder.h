#pragma once
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

namespace bk {

class AudioClip;
class AudioSource;
class BK_Dependencies;
class RigidBody;

// Sits on a hand's body and tells a punch with that hand what to push, how
// hard, from where and with which sounds. A bare hand describes itself; a
// held weapon puts its own values here, so the same punch swings the weapon.
class BK_WeaponHolder : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    // Force scale of a punch with this hand; the bare hand takes the controller's punchForce.
    float attackForce = 100;
    Handle<RigidBody> weaponPhysics;
    Handle<Transform> attackPoint;
    // The hand's own audio source; nothing plays through it.
    Handle<AudioSource> weaponAudioSource;
    std::vector<std::shared_ptr<const AudioClip>> attackSounds;

    void onCreate() override;
};

} // namespace bk
