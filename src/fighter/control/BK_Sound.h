#pragma once
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace bk {

class AudioClip;
class AudioSource;
class BK_Dependencies;
using Clip = std::shared_ptr<const AudioClip>;

// The fighter's sound player. A caller picks a clip into soundToPlay, the
// place into soundPoint, and calls PlayAudio; nothing plays without a
// soundSource (an object with an audio source that removes itself when done).
class BK_Sound : public Component {
public:
    Handle<BK_Dependencies> dependencies;
    Template soundSource;
    Handle<Transform> audioContainer;
    std::vector<Clip> jumpSounds;
    std::vector<Clip> attackSounds;
    std::vector<Clip> knockoutSound;
    std::vector<Clip> fleshImpactSounds;
    std::vector<Clip> dismemberSounds;
    Clip equipSound;
    Clip dropSound;
    Clip soundToPlay;
    Vec3 soundPoint{0};
    bool isLooping = false;

    // Spawns soundSource at soundPoint under audioContainer and plays soundToPlay once.
    void PlayAudio();
    // The same, with looping set to state; plays when state is true, stops when false.
    void PlayLoopSound(bool state);
    // Plays one clip of the list, drawn from the engine's random numbers, at the
    // point given; draws nothing when there is no soundSource or no clip.
    void PlayRandom(const std::vector<Clip>& clips, const Vec3& at);

private:
    AudioSource* spawnSource();
    Handle<AudioSource> loopSource;
};

} // namespace bk
