#pragma once

namespace bk {

class BK_Sound;

// The fighter's clips from the synthesised sound bank, and the sound object
// each play spawns (an audio source that removes itself when done).
class FighterSounds {
public:
    static void equip(BK_Sound& sound);
};

} // namespace bk
