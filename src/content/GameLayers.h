#pragma once

namespace bk {

// The game's physics layers at fixed indices, so that masks and saved values
// mean the same in every run. Level geometry (floors, steps, ramps, walls,
// pillars) is on Ground, which the fighters' ground check casts against;
// fighters are on Brawlkin and, once made opponents, Brawlkin (Other); loose
// props are on Objects.
//
// Every pair of layers collides: nothing in the game yet needs a pair kept
// apart, so no collision matrix entry is set.
class GameLayers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kGround = 8;
    static constexpr int kBrawlkin = 9;
    static constexpr int kBrawlkinOther = 10;
    static constexpr int kObjects = 11;
};

// Names the game's layers at the indices above; calling it again changes nothing.
void defineGameLayers();

} // namespace bk
