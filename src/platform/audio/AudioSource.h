#pragma once
#include <algorithm>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace bk {

class AudioSystem;

// A volume held to [0, 1]; NaN falls to 0 as well.
inline float clampVolume(float v) {
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

// Plays clips from its object's place in the world. The main clip (play) can
// loop; one-shots (playOneShot) overlap it and each other. Stopping, disabling
// or destroying the source ends all of them. Every setting is read again at
// the end of each frame, so a change made while playing takes effect then.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    // Plays at full volume whatever the listener volume (the effects volume);
    // the music uses it, its own volume being the music volume.
    bool ignoreListenerVolume = false;
    // Plays clip when the source starts, and again each time it is re-enabled.
    bool playOnStart = false;
    // Positional: attenuated and panned from the object's world position. Off,
    // the sound plays at the listener (interface sounds, music).
    bool spatial = true;
    // Full volume up to minDistance metres, falling off as minDistance / d
    // beyond it, and no further past maxDistance.
    float minDistance = 5.0f;
    float maxDistance = 60.0f;

    float volume() const { return volume_; }
    // Clamped to [0, 1].
    void setVolume(float v);
    // What the source plays at before distance: volume × listener volume,
    // or volume alone when it ignores the listener volume.
    float effectiveVolume() const;

    // Plays clip from its start (restarting it if it was playing). Does
    // nothing without a clip; logs one line on a disabled or inactive source.
    void play();
    // Plays c once over whatever is playing, at volume × volumeScale.
    void playOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1.0f);
    void stop();
    // True while the main clip or any one-shot is still sounding.
    bool isPlaying() const;

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    ~AudioSource() override;

private:
    bool canPlay(const char* what);
    AudioSystem* existingSystem() const;

    float volume_ = 1.0f;
};

} // namespace bk
