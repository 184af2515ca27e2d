#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace bk {

void AudioSource::setVolume(float v) {
    volume_ = clampVolume(v);
}

float AudioSource::effectiveVolume() const {
    if (ignoreListenerVolume) return volume_;
    AudioSystem* sys = existingSystem();
    return volume_ * (sys ? sys->listenerVolume() : 1.0f);
}

bool AudioSource::canPlay(const char* what) {
    if (enabled() && object().activeInHierarchy()) return true;
    logWarning(std::string("audio: ") + what + " on '" + object().name +
               "' ignored: its source is disabled or its object inactive");
    return false;
}

void AudioSource::play() {
    if (!clip || !canPlay("play")) return;
    AudioSystem::of(engine()).play(*this, clip, false, 1.0f);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
    if (!c || !canPlay("playOneShot")) return;
    AudioSystem::of(engine()).play(*this, std::move(c), true, std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioSource::stop() {
    if (AudioSystem* sys = existingSystem()) sys->stop(*this);
}

bool AudioSource::isPlaying() const {
    AudioSystem* sys = existingSystem();
    return sys && sys->isPlaying(*this);
}

void AudioSource::onCreate() {
    // Made here rather than at the first play: a play from inside another
    // system's step (a button press read with the input) must not add a
    // system while the engine walks its list of them.
    AudioSystem::of(engine());
}

void AudioSource::onStart() {
    if (playOnStart) play();
}

void AudioSource::onEnable() {
    // The first enable comes before start, which plays; later ones replay.
    if (started() && playOnStart) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

AudioSource::~AudioSource() {
    // A source removed without its hooks (its object never became active) can
    // still hold nothing; one that played released its sounds in onDestroy.
    stop();
}

AudioSystem* AudioSource::existingSystem() const {
    return engine().system<AudioSystem>();
}

} // namespace bk
