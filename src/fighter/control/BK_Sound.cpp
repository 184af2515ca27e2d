/*
 * Plays a fighter's sounds by spawning a fresh audio source for each one, so one-shots can
 * overlap, while a single handle remembers the current loop.
 */
#include "fighter/control/BK_Sound.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"

namespace bk {

// Null when there is no template or the spawned object has no audio source; callers check for it.
AudioSource* BK_Sound::spawnSource() {
    if (!soundSource) return nullptr;
    SceneObject& o = engine().instantiate(soundSource, soundPoint, kIdentity, audioContainer.get());
    AudioSource* src = o.getComponent<AudioSource>();
    if (src) src->clip = soundToPlay;
    return src;
}

void BK_Sound::PlayAudio() {
    AudioSource* src = spawnSource();
    if (src && soundToPlay) src->play();
}

void BK_Sound::PlayRandom(const std::vector<Clip>& clips, const Vec3& at) {
    if (!soundSource || clips.empty()) return;
    // Both ends can be drawn, hence the minus one: three clips give 0 to 2.
    int i = engine().random.range(0, static_cast<int>(clips.size()) - 1);
    soundToPlay = clips[static_cast<std::size_t>(i)];
    soundPoint = at;
    PlayAudio();
}

void BK_Sound::PlayLoopSound(bool state) {
    // The loop playing so far ends here, or it would play on for good.
    if (AudioSource* old = loopSource.get()) {
        old->loop = false;
        old->stop();
    }
    // Cleared before spawning, so an early return below leaves no stale loop.
    loopSource.reset();
    AudioSource* src = spawnSource();
    if (!src) return;
    src->loop = state;
    if (!soundToPlay) return;
    if (state) {
        src->play();
        loopSource = src;
    } else
        src->stop();
}

} // namespace bk
