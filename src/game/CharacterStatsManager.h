#pragma once
#include <string_view>
#include <vector>

#include "game/CharacterStats.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

class BK_Dependencies;
class HealthBar;
class SaveManager;

// On every fighter of a match: turns the fighter into an enemy where the
// match asked for one, picks one of its stat sets, scales its damage and hit
// points by the saved level (the player's, or the enemies'), eases enemies by
// the stage, and has the fighter pick up its weapon once it first stands.
class CharacterStatsManager : public Component {
public:
    std::vector<CharacterStats> characterStats;
    Handle<BK_Dependencies> dependencies;
    // The coloured part of the fighter's hit-point bar.
    Handle<HealthBar> hpColor;

private:
    int choosenStats = 0;

public:
    // Set in the template, or by the match before the second creation step.
    bool isEnemy = false;

private:
    bool isEquiped = false;
    Handle<SaveManager> saveManager;

public:
    void onCreate() override;
    // Applies the stats.
    void onStart() override;
    void ApplyEnemy();
    // "RRGGBB" or "RRGGBBAA" to a colour with components 0…1; fewer than six
    // characters, or a pair that is no hexadecimal number, throws
    // std::invalid_argument.
    static Vec4 FromHex(std::string_view text);
    void onFrame() override;

    // Read-only views for tests and the lab.
    int chosenStats() const { return choosenStats; }
    bool equipped() const { return isEquiped; }

private:
    void tagAsEnemy();
};

} // namespace bk
