/*
 * Fetches the audio source at start, then destroys the object after a frame that finds the source
 * missing or silent.
 */
#include "fighter/weapons/BK_SoundCleaner.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void BK_SoundCleaner::onStart() {
    sound = Handle<AudioSource>(object().getComponent<AudioSource>());
}

void BK_SoundCleaner::onAfterFrame() {
    AudioSource* s = sound.get();
    if (!s || !s->isPlaying()) engine().destroy(object());
}

} // namespace bk
