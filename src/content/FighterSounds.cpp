/*
 * Fills a BK_Sound with clips looked up by name in the standard SoundBank, and gives it the recipe
 * for the object that plays one.
 */
#include "content/FighterSounds.h"

#include "content/SoundBank.h"
#include "fighter/control/BK_Sound.h"
#include "fighter/weapons/BK_SoundCleaner.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void FighterSounds::equip(BK_Sound& sound) {
    const SoundBank& bank = SoundBank::standard();
    sound.soundSource = [](SceneObject& o) {
        o.name = "Sound";
        o.addComponent<AudioSource>();
        o.addComponent<BK_SoundCleaner>();
    };
    sound.jumpSounds = bank.variants("jump");
    sound.attackSounds = bank.variants("punch");
    // Kicks join the punches in one list, so an attack sound can be either kind.
    for (const Clip& c : bank.variants("kick")) sound.attackSounds.push_back(c);
    sound.knockoutSound = {bank.clip("knockout")};
    sound.fleshImpactSounds = bank.variants("impact");
    sound.dismemberSounds = bank.variants("cut");
    sound.equipSound = bank.clip("equip");
    sound.dropSound = bank.clip("drop");
}

} // namespace bk
