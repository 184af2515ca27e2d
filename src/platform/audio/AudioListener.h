#pragma once
#include "platform/scene/Component.h"

namespace bk {

// Marks where the game is heard from: its object's world position and facing
// (+z forward, +y up). The first active and enabled one is used; with none,
// the main camera is the ear. The listener's volume is the effects volume,
// set on the AudioSystem.
class AudioListener : public Component {};

} // namespace bk
