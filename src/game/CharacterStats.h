#pragma once
#include <string>

#include "platform/scene/Engine.h"

namespace bk {

// One stat set a fighter may be given in a match: flat bonuses on top of
// the level scaling, and the weapon it starts with.
struct CharacterStats {
    float bonusDmg = 0;     // added to each of the three damage values
    float bonusHp = 0;      // added to the hit points
    Template starterWeapon; // none: the fighter starts bare-handed
    // A key name the asset carries; nothing reads or writes a value under it.
    std::string PERFSAVER = "KEYCHARACTERSTATS";
};

} // namespace bk
