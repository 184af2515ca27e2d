#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/CharacterStats.h"
#include "platform/core/Math.h"

namespace bk {

// The fighter numbers of assets/fighters.json: the rig every fighter shares
// (part masses, joint limits and rest targets), the looks that tell the
// fighters apart (proportions and colours), and the match's fighter lists
// with each entry's stat sets. Loading checks every field and throws
// std::runtime_error naming the file and the first bad field.
class FighterCatalog {
public:
    // One joint's range and rest pose, in the joint's own frame. The right
    // side mirrors the left one (y and z negated).
    struct Joint {
        float twistLow = 0, twistHigh = 0; // degrees about the joint's x axis
        float swingY = 0, swingZ = 0;      // half-widths of the swing cone, degrees
        Vec3 rest{0};                      // Euler angles of the rest target, degrees
    };

    struct Rig {
        float rootMass = 10, bodyLowerMass = 8, bodyUpperMass = 15, headMass = 5;
        float armMass = 2, handMass = 1.5f, legMass = 8, footMass = 5;
        Joint bodyLower, bodyUpper, head, arm, hand, leg, foot;
        // The player's fighter slows the game whenever it is given no input,
        // instead of on the slow-motion key (optional "noInputMotion").
        bool noInputMotion = false;
    };

    struct Look {
        std::string name;
        float height = 1.8f; // standing height, metres
        float build = 1.0f;  // breadth of the body and the limbs, times the usual
        Vec3 skin{0.9f, 0.7f, 0.55f};
        Vec3 hair{0.2f, 0.13f, 0.08f};
        Vec3 shirt{0.8f, 0.25f, 0.2f};
        Vec3 pants{0.2f, 0.25f, 0.35f};
        Vec3 shoes{0.1f, 0.1f, 0.1f};
        // Every part's mass, and the drives that carry it, times this
        // (optional "mass"; the match's bosses are heavier).
        float mass = 1.0f;
    };

    // One fighter of a match list: a look by name and the stat sets it may
    // be given (at least one).
    struct Entry {
        std::string fighter;
        std::vector<CharacterStats> stats;
    };

    // The match's lists ("match" in the file), each with at least one entry.
    struct Roster {
        std::vector<Entry> playerList;      // by the chosen fighter's index
        std::vector<Entry> enemyListNormal; // the common enemies
        std::vector<Entry> enemyList;       // rarer, tougher
        std::vector<Entry> bossList;        // every fifth stage
    };

    Rig rig;
    std::vector<Look> fighters;
    Roster match;

    // The look of that name, or null.
    const Look* find(std::string_view name) const;

    // Parses JSON text; file names the source in error messages.
    static FighterCatalog parse(std::string_view text, const std::string& file);
    static FighterCatalog load(const std::string& path);
    // assets/fighters.json, loaded once.
    static const FighterCatalog& assets();
};

} // namespace bk
