#pragma once
#include "platform/scene/Component.h"

namespace bk {

// On the music player (tagged "Music"): the first one keeps playing through
// every scene; the players that later scenes bring remove themselves. Put it
// on the object before the player's audio source, so it runs first.
class MusicManager : public Component {
public:
    void onStart() override;
};

} // namespace bk
