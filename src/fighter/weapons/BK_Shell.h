#pragma once
#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class AudioClip;
class AudioSource;
class RigidBody;

// An ejected cartridge case: thrown out of the gun, it clinks where it lands,
// lies a few seconds, then shrinks away.
class BK_Shell : public Component {
public:
    float shellDuration = 3;
    // Scale units per second.
    float fadeSpeed = 0.2f;
    Handle<RigidBody> shellPhysics;
    Handle<AudioSource> shellAudioSource;
    std::vector<std::shared_ptr<const AudioClip>> shellSounds;

    void onCreate() override;
    void onFrame() override;
    void onContactBegin(const Collision& collision) override;
    void StartFade();

private:
    bool audioRest = false;
    bool fading = false;
    float audioTimer = 0;
};

} // namespace bk
