/*
 * Lists the lab's scenarios as data and finds one by name. An entry ties a name to the function
 * that runs it, the length it runs for by default and the flags it takes, so the command line can
 * be checked against the same list that the run later reads its flags through. ScenarioRun looks
 * its scenario up here again whenever a flag is read, which means a flag has to be listed in its
 * scenario's entry before the code behind it can ask for it.
 */
#include "app/lab/ScenarioTable.h"

#include "app/lab/scenarios/CombatScenarios.h"
#include "app/lab/scenarios/CrowdScenario.h"
#include "app/lab/scenarios/FighterScenarios.h"
#include "app/lab/scenarios/LevelsScenario.h"
#include "app/lab/scenarios/LocomotionScenarios.h"
#include "app/lab/scenarios/PropsScenario.h"
#include "app/lab/scenarios/SeverScenarios.h"
#include "app/lab/scenarios/WeaponScenarios.h"

namespace bk {

namespace {
using K = ScenarioFlag::Kind;
} // namespace

// The one table of scenarios. A new scenario is a function in
// src/app/lab/scenarios/ and one line here.
const std::vector<Scenario>& scenarioTable() {
    // Built on the first call and kept from then on, so pointers and references into it stay good
    // between calls. The entries are filled by position: name, summary, default seconds, function,
    // then the flags and the check between flags, where the last two may be left out. A check can
    // only be given after a flag list. In a flag the two numbers are its least and greatest value
    // and count for Number alone; {"hold", K::Number, 0.02, 3} takes --hold 1 and refuses --hold
    // 5. The summaries repeat some defaults and ranges in words, so they have to be kept in step
    // with the code by hand.
    static const std::vector<Scenario> table = {
        {"props",
         "props dropped on the test arena come to rest; resting heights and the largest "
         "penetration",
         10.0, &runPropsScenario},
        {"stand", "a fighter stands on flat ground: lowest head height, largest tilt, drift", 60.0,
         &runStandScenario},
        {"shove",
         "a shove on the upper body (--impulse N*s, --dir x,z): steps taken, how far it moved, "
         "seconds to balanced",
         8.0,
         &runShoveScenario,
         {{"impulse", K::Number, 0, 2000}, {"dir", K::Direction}}},
        {"knockout", "a knock-out: seconds lying, seconds until balanced again", 8.0,
         &runKnockoutScenario},
        {"drop",
         "a fighter dropped from --height m lands and stands again",
         6.0,
         &runDropScenario,
         {{"height", K::Number, 0, 50}}},
        {"limp",
         "root drive off for 2 s, then the ramp (--move-input [0|1]): recovery",
         5.0,
         &runLimpScenario,
         {{"move-input", K::Switch}}},
        {"jump", "the jump input raised from code: peak height, seconds to balanced after landing",
         5.0, &runJumpScenario},
        {"walk",
         "the player's fighter alone on the stick (--stick x,y, --run [0|1]): speed against the "
         "promised one, facing, screen direction",
         3.0,
         &runWalkScenario,
         {{"stick", K::Stick}, {"run", K::Switch}}},
        {"turn",
         "the player's fighter walking on the stick (--stick x,y), the stick turned through 180 "
         "degrees: seconds to face the new way",
         3.0,
         &runTurnScenario,
         {{"stick", K::Stick}}},
        {"approach",
         "the duel with the autopilot on the player's stick: closing in, strikes raised, who "
         "stays up; --distance D: the opponent placed D m away closes in; --gun [0|1]: with a "
         "pistol in hand, it backs away and fires",
         15.0,
         &runApproachScenario,
         {{"distance", K::Number, kApproachDistanceLeast, kApproachDistanceMost},
          {"gun", K::Switch}},
         &checkApproachFlags},
        {"poses", "the fighter takes the poses the moves write: run, kick, punch, kneel, reach",
         12.0, &runPosesScenario},
        {"punch",
         "a full left punch wound up while walking in from the striking gap, 1 m (--hold s, "
         "--gap m): contact speed, struck and striking parts, damage, reaction",
         3.0,
         &runPunchScenario,
         {{"hold", K::Number, 0.02, 3}, {"gap", K::Number, 0.5, 3}, {"trace", K::Mark}}},
        {"kick",
         "a full left kick from the striking gap, 1 m (--hold s, --gap m): contact speed, struck "
         "and striking parts, damage, reaction",
         3.0,
         &runKickScenario,
         {{"hold", K::Number, 0.02, 3}, {"gap", K::Number, 0.5, 3}, {"trace", K::Mark}}},
        {"duel",
         "two opponents fight: hits, contact speeds, knock-outs, hit points, fastest pelvis, joint "
         "gaps, depth in the floor, blows at the sever speed; --weapons [0|1]: each starts "
         "with a weapon and more drop in, and the duel goes on (to 3x its length) until a "
         "weapon is dropped or a fighter dies: picked, used, dropped, drift from the hand, "
         "depth",
         60.0,
         &runDuelScenario,
         {{"weapons", K::Switch}}},
        {"grab",
         "one fighter reaches and takes hold of the other (--hold s): seconds held, lift",
         6.0,
         &runGrabScenario,
         {{"hold", K::Number, 0.1, 30}, {"gap", K::Number, 0.3, 3}}},
        {"sever",
         "a standing fighter loses --part NAME (a part of the rig such as Hand_Left; several "
         "joined by commas): alive, can_move, pieces, limp_joints",
         5.0,
         &runSeverScenario,
         {{"part", K::Text}}},
        {"fall_off",
         "the player's fighter walks off the first level's edge: reset, seconds_to_balanced "
         "after the reset",
         14.0, &runFallOffScenario},
        {"slowmo",
         "slow motion toggled on the player's fighter (--no-input [0|1]: slowed for want of "
         "input): time_scale and fov after 1 s",
         1.0,
         &runSlowmoScenario,
         {{"no-input", K::Switch}}},
        {"equip", "an opponent walks to a loose sword and picks it up: seconds to equip, hand", 6.0,
         &runEquipScenario},
        {"swing",
         "a held sword swung at the other's raised arms (--hold s, --gap m): severed, damage, "
         "blade speed",
         3.0,
         &runSwingScenario,
         {{"hold", K::Number, 0.02, 3}, {"gap", K::Number, 0.5, 3}}},
        {"pierce",
         "a loose spear thrown into a fighter and into a crate, then pulled out: pierced, seconds "
         "pinned, back in the container",
         7.0, &runPierceScenario},
        {"shoot",
         "a pistol held on an opponent for 3 s (--gap m): shots, hits, shots per second, damage, "
         "spent",
         4.0,
         &runShootScenario,
         {{"gap", K::Number, 1, 10}}},
        {"levels", "each level: spawns on solid ground, boxes rest on them, the edge is a drop",
         5.0, &runLevelsScenario},
        {"crowd",
         "--fighters N brawling in pairs on one floor: wall time of a frame (median, 99th "
         "percentile, per fighter), whether it keeps up with real time",
         5.0,
         &runCrowdScenario,
         {{"fighters", K::Number, 1, 1000}}},
    };
    return table;
}

// Returns a pointer into the table itself, not to a copy, so the caller must not delete it and may
// keep it. ScenarioRun relies on this when it hands out a reference to one of the scenario's
// flags.
const Scenario* findScenario(std::string_view name) {
    // The whole name has to match, case included: "sever" is found, "sev" and "Sever" are not. The
    // search stops at the first match, so a second entry with the same name could not be reached.
    for (const Scenario& s : scenarioTable())
        if (name == s.name) return &s;
    // An unknown name is an ordinary answer here and not an error; the caller has to test for null
    // and decide what to say.
    return nullptr;
}

} // namespace bk
