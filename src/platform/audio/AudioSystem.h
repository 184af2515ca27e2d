#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Engine.h"

namespace bk {

class AudioSource;

// The sound device of one engine, on OpenAL. At the audio step of each frame
// it moves the device's sources and listener to their objects and reclaims
// the sounds that have ended.
//
// With no device to open (a server or container without sound), or when
// asked for (Output::Silent, or BK_AUDIO=silent in the environment), a silent
// device stands in: nothing is heard, but every sound keeps its play time, so
// isPlaying() is true for exactly the clip's length and a loop plays until it
// is stopped. That time is the engine's unscaled frame time summed at each
// audio step: slow motion does not stretch a sound (a device plays it at its
// own pitch in real time too), and headless runs of fixed frames stay
// deterministic.
class AudioSystem : public EngineSystem {
public:
    enum class Output {
        Automatic, // the default device, else silent
        Silent,
    };

    explicit AudioSystem(Engine& engine, Output output = Output::Automatic);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The engine's audio system, made (Automatic) on first use.
    static AudioSystem& of(Engine& engine);

    bool silent() const;
    // Why the device is silent ("BK_AUDIO=silent", the device's own error …);
    // empty while a device plays.
    const std::string& silentReason() const;
    // The open device's name, or "silent".
    std::string deviceName() const;

    // The global listener volume: the effects volume, scaling every source
    // that does not ignore it. Clamped to [0, 1].
    void setListenerVolume(float v);
    float listenerVolume() const;

    // Sounds now playing: main clips and one-shots of every source.
    int activeSounds() const;

    void audio() override;

private:
    friend class AudioSource;
    void play(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
              float volumeScale);
    void stop(const AudioSource& source);
    bool isPlaying(const AudioSource& source) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bk
