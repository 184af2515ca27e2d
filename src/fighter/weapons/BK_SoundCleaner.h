#pragma once
#include "platform/scene/Component.h"

namespace bk {

class AudioSource;

// Removes its object once the audio source on it has stopped playing: the
// spawned sound objects clean up after themselves.
class BK_SoundCleaner : public Component {
public:
    void onStart() override;
    void onAfterFrame() override;

private:
    Handle<AudioSource> sound;
};

} // namespace bk
