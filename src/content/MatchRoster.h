#pragma once
#include <vector>

#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "platform/scene/Engine.h"

namespace bk {

class CointainerManager;
class HealthBar;

// The match's fighter templates, made from the lists of assets/fighters.json:
// each is the fighter template of its look with the match's additions — its
// stat sets on a CharacterStatsManager, the scene's hit-point bar for its
// side, the scene's reset point for a fall off the stage, a fake shadow, and
// for heavy looks every part's mass and the drives that carry it scaled
// together, so a boss is heavier without going limp.
class MatchRoster {
public:
    // What the templates take from the match scene.
    struct SceneLinks {
        Handle<HealthBar> playerBar, enemyBar;
        // Where each side is put back after a fall: apart, so that two
        // fighters who go over the edge together do not land in each other.
        Handle<Transform> playerReset, enemyReset;
        // Its effect parents and reset sound go with a fall.
        Handle<CointainerManager> containers;
        // A node at the height below which a fighter has left the stage.
        Handle<Transform> fallHeight;
    };

    struct Lists {
        std::vector<Template> playerList;
        std::vector<Template> enemyListNormal;
        std::vector<Template> enemyList;
        std::vector<Template> bossList;
    };

    // A fighter of the match showing its hit points on bar, put back on
    // reset after a fall.
    static Template make(const FighterCatalog& catalog, const FighterCatalog::Entry& entry,
                         FighterTemplate::Role role, Handle<HealthBar> bar, Handle<Transform> reset,
                         const SceneLinks& scene);
    // The four lists; the player's fighters show their hit points on the
    // player's bar, the enemies on the enemy's.
    static Lists lists(const FighterCatalog& catalog, const SceneLinks& scene);
};

} // namespace bk
