/*
 * Picks a random cut sound as the component is created; without a sound player it stays silent.
 */
#include "fighter/weapons/BK_SeverAudio.h"

#include "fighter/control/BK_Sound.h"
#include "platform/scene/Transform.h"

namespace bk {

void BK_SeverAudio::onCreate() {
    if (BK_Sound* s = soundPlayer.get()) s->PlayRandom(s->dismemberSounds, transform().position());
}

} // namespace bk
