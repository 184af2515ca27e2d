#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace bk {

struct LabOptions;
struct MatchReplay;
class LabReport;

// `brawlkin-lab matches`: plays whole matches headless from the match scene,
// the autopilot on the player's stick, and prints one line per match and a
// summary. Match k of a run with seed S is seeded S + k and fought at the
// same stage from the same saved values, so it plays the same as the only
// match of a run with seed S + k.
class MatchLab {
public:
    struct Result {
        std::uint64_t seed = 0;
        int stage = 1;
        std::string level, player, enemy;
        std::string winner = "none"; // player, enemy, or none at the cap
        double seconds = 0;          // game time
        int hits[2] = {0, 0};        // hit points lost to blows: by the player's side, the enemy's
        float hp[2] = {0, 0};        // hit points left
        int knockouts[2] = {0, 0};   // times knocked out
        int coins = 0;               // paid into the store
        int falls[2] = {0, 0};       // times off the stage and put back
        int lost[2] = {0, 0};        // parts cut off
        // Weapons the match dropped in, and how many of them a fighter
        // picked up, and used (swung, fired, or a hit that counted).
        int weaponsIn = 0, weaponsPicked = 0, weaponsUsed = 0;
        // The farthest a held weapon drifted from its hand, m, and the steps
        // in which the stretch bound had to put one back.
        float weaponDrift = 0;
        int weaponGuardSteps = 0;
        // Body-substeps the physics' turn guard slowed (it should stay near 0).
        int turnGuardSteps = 0;
        bool nonfinite = false; // a part's position stopped being a number
        // A fighter's pelvis stayed inside the floor or a wall for a while,
        // rather than for the step or two before a reset catches it.
        bool inGround = false;
        // The same of a limb (a fist or an arm pressed into the floor).
        bool limbInGround = false;
        float deepest = 0; // furthest any part's centre of mass went into them, m
        // Over every step: the fastest a pelvis went, m/s; the widest a held
        // joint's anchors came apart, m; the deepest a part's contact with the
        // level's static colliders overlapped, m.
        float fastestRoot = 0;
        float largestJointGap = 0;
        float deepestPart = 0;
        int frames = 0;
        // Frames in which a prop stood between the camera and a fighter's
        // pelvis, chest or head (what the view would lose with no fading),
        // and those in which that prop was still drawn mostly opaque.
        int framesBehindProp = 0;
        int framesBehindSolidProp = 0;
        // Every body's pose after every step, folded (StateHash).
        std::uint64_t hash = 0;
        // A replay's match chose the level and fighters it was recorded with.
        bool choseAsRecorded = true;
    };

    // Throws FlagRange::Error with one line for a flag the data files rule
    // out (a --player past the fighters there), before anything starts.
    static void checkOptions(const LabOptions& options);
    // Plays the run's matches (in worker processes with --jobs above 1; the
    // lines are the same as with one, in seed order).
    static void run(const LabOptions& options, LabReport& report);
    // Plays a recorded match back headless (`brawlkin-lab replay FILE`): its
    // line, and a check that it ends in the hash it was recorded with.
    static void replay(const std::string& file, LabReport& report);
    // One match on the store in storeDir, as run() plays it, set up as `match`
    // says (seed, stage, levels, fighter, graphics level). The autopilot plays
    // and the frames, the choices and the hash are written into `match`; with
    // `replay`, its frames play instead.
    static Result play(MatchReplay& match, const std::filesystem::path& storeDir, double maxSeconds,
                       bool replay = false);
    static std::string line(const Result& r);

private:
    // The folder of the store the matches are played on (a fresh temporary
    // one unless a data dir is given, removed with the last copy of
    // temporary), and the stage, player and player level resolved.
    struct Session {
        std::filesystem::path storeDir;
        std::shared_ptr<void> temporary;
        int stage = 1, player = 0, playerLevel = 0;
    };
    static Session open(const LabOptions& options);
    // The run's k-th match, written to the replay folder when there is one.
    static Result playRecorded(const LabOptions& options, const Session& session, int k);
};

} // namespace bk
