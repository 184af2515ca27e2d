#pragma once

namespace bk {

// The game's physics layers at fixed indices, so that masks and saved values
// mean the same in every run. Level geometry (floors, steps, ramps, walls,
// pillars) is on Ground, which the fighters' ground check casts against;
// fighters are on Brawlkin and, once made opponents, Brawlkin (Other); loose
// props and weapons are on Objects. Spent shells are on Shells, which rays
// pass through and which touches nothing but the level and other loose
// things (see WeaponTemplate): the only pairs kept apart.
class GameLayers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kGround = 8;
    static constexpr int kBrawlkin = 9;
    static constexpr int kBrawlkinOther = 10;
    static constexpr int kObjects = 11;
    static constexpr int kShells = 2;
};

class Engine;

// Names the engine's layers at the indices above; calling it again changes nothing.
void defineGameLayers(Engine& engine);

} // namespace bk
