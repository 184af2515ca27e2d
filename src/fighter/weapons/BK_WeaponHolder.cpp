#include "fighter/weapons/BK_WeaponHolder.h"

#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Controller.h"
#include "fighter/control/BK_Sound.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_WeaponHolder::onCreate() {
    // The bare hand: its own body, its own node, the fighter's punch and sounds.
    BK_Dependencies& deps = *dependencies;
    attackForce = deps.controller->punchForce;
    weaponPhysics = object().getComponent<RigidBody>();
    attackPoint = &transform();
    weaponAudioSource = object().getComponent<AudioSource>();
    attackSounds = deps.sound->attackSounds;
}

} // namespace bk
