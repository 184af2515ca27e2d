/*
 * Plays whole matches without a window and reports what happened in them. For new matches, run
 * opens a Session (store folder, stage, fighter, level), playRecorded turns it and a match index
 * into a MatchReplay, and play runs the engine on that and returns a Result. The results come back
 * in seed order, from this process or from forked workers, are printed as one line each and then
 * summed up and checked. For a recorded match, replay reads the MatchReplay from a file and sends
 * it through the same play, with the tape leading, and compares the final hashes.
 */
#include "app/lab/MatchLab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/FlagRange.h"
#include "app/lab/FightSoundness.h"
#include "app/lab/LabOptions.h"
#include "app/lab/LabReport.h"
#include "app/lab/MatchWorkers.h"
#include "app/lab/WeaponWatch.h"
#include "content/FighterCatalog.h"
#include "content/LevelCatalog.h"
#include "content/MatchReplay.h"
#include "content/MatchScene.h"
#include "content/ReplayDriver.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/body/BK_OutOfBounds.h"
#include "fighter/body/BK_Player.h"
#include "fighter/body/BK_State.h"
#include "fighter/control/BK_Health.h"
#include "fighter/control/BK_Inputs.h"
#include "fighter/weapons/BK_Dismemberment.h"
#include "game/CointainerManager.h"
#include "game/GameManager.h"
#include "game/PropFade.h"
#include "game/SaveManager.h"
#include "game/WeaponSpawner.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace bk {

namespace {

// A part's centre of mass inside level geometry for this many steps in a row
// has sunk in; a blow may press a fist in for a step or two.
constexpr int kSunkSteps = 10;

// A box in the world: its centre, its turn and half its size along its own axes.
struct Solid {
    Vec3 center;
    Quat rotation;
    Vec3 half;
};

// The level's fixed boxes: floor pieces, and props without a mass.
std::vector<Solid> solidsOf(const LevelCatalog::Level& l) {
    std::vector<Solid> out;
    for (const auto& p : l.floor) out.push_back({p.center, euler(p.rotation), p.size * 0.5f});
    // A loose prop can be pushed about, so its place in the level data would soon be out of date;
    // only the fixed boxes are kept.
    for (const auto& p : l.props)
        if (!p.loose() && p.shape == LevelCatalog::Shape::Box)
            out.push_back({p.center, euler(p.rotation), p.size * 0.5f});
    return out;
}

// How far p lies inside the box (to its nearest face); 0 outside.
float depthIn(const Solid& s, const Vec3& p) {
    // Turns the point into the box's own axes, where the distance to each pair of faces is half
    // the size minus the absolute coordinate. With half (2, 0.5, 2) and a point at (0, 0.4, 0) the
    // distances are 2, 0.1 and 2, so the depth is 0.1. Outside, at least one of them is negative
    // and the result is clamped to 0.
    Vec3 q = glm::inverse(s.rotation) * (p - s.center);
    Vec3 d = s.half - glm::abs(q);
    return std::max(0.0f, std::min({d.x, d.y, d.z}));
}

// Keeps the order of the registry, because play takes index 0 for the pelvis. Null entries are
// left out, so the callers need not test for them.
std::vector<RigidBody*> partsOf(BK_Dependencies& d) {
    std::vector<RigidBody*> out;
    for (RigidBody* b : d.player->partBodies())
        if (b) out.push_back(b);
    return out;
}

// A store folder of its own that is gone when the run ends.
class TemporaryStore {
public:
    TemporaryStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brawlkin-matches-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in
        // a NUL.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            throw std::runtime_error("cannot make a temporary folder for the save store in " +
                                     std::filesystem::temp_directory_path().string());
        dir_ = buf.data();
    }
    ~TemporaryStore() {
        // The error_code form does not throw for a file it cannot delete, which in a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// Takes a copy because it sorts. With four values it is the mean of the second and third; with
// none it is 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

} // namespace

// Builds an engine for this one match, plays it to its end and measures both fighters after each
// frame. When recording, the inputs and the final hash are left in match, which is why it is not
// const; in a replay match leads and its hash is not touched. The seconds are game time.
MatchLab::Result MatchLab::play(MatchReplay& match, const std::filesystem::path& storeDir,
                                double maxSeconds, bool replay) {
    Result r;
    r.seed = match.seed;
    r.stage = match.stage;

    Engine engine(match.seed);
    // The store has to be open before SaveManager is first asked for below, since the save lives
    // in it.
    KeyValueStore::openShared(engine, storeDir);
    CointainerManager::ProvideToFighters(engine);
    GameManager::ProvideToFighters(engine);
    engine.settings.qualityLevel = match.quality;
    PhysicsWorld::of(engine);
    MatchScene::registerScene(engine, !replay);
    {
        // Stage, levels and fighter are written from the match, not taken from the store. Several
        // matches may share one store, and without this a match would depend on what the one
        // before it left there.
        SaveManager& s = *SaveManager::GetInstance(engine);
        s.SetStage(float(match.stage));
        s.SetPlayerLevel(float(match.playerLevel));
        s.SetEnemyLevel(float(match.enemyLevel));
        s.SetSelectedCharacter(match.player);
    }
    // The purse carries over between matches that share a store, so the coins of this match are
    // the difference to this figure. It has to be read before the match can pay.
    const int moneyBefore = SaveManager::GetInstance(engine)->GetOwnedMoney();
    engine.loadScene(MatchScene::kBuildIndex);

    ReplayDriver tape(match, replay ? ReplayDriver::Mode::Play : ReplayDriver::Mode::Record);
    const double dt = engine.time.fixedDeltaTime;
    // Match start: the level and both fighters.
    double seconds = tape.beforeFrame(engine, dt);
    engine.frame(seconds);
    tape.afterFrame(engine, seconds);
    GameManager* gm = engine.findComponent<GameManager>();
    if (!gm || !gm->playerGO || !gm->enemyGO)
        throw std::runtime_error("the match scene made no fighters; check assets/fighters.json");
    // From here on index 0 is the player and 1 the enemy, also in the pairs of the Result.
    Handle<SceneObject> sides[2] = {gm->playerGO, gm->enemyGO};
    BK_Dependencies* deps[2] = {sides[0]->getComponent<BK_Dependencies>(),
                                sides[1]->getComponent<BK_Dependencies>()};
    r.player = sides[0]->name;
    r.enemy = sides[1]->name;

    const LevelCatalog::Level* level = nullptr;
    // The match chooses its level itself; which one it was shows only in the scene, by an object
    // with the level's name.
    for (const LevelCatalog::Level& l : LevelCatalog::assets().levels)
        if (engine.find(l.name)) level = &l;
    if (!level) throw std::runtime_error("the match made no level of assets/levels.json");
    r.level = level->name;
    const std::vector<Solid> solids = solidsOf(*level);

    std::vector<RigidBody*> parts[2] = {partsOf(*deps[0]), partsOf(*deps[1])};
    // One counter per part, all starting at 0, in the same order as parts.
    std::vector<int> sunkFor[2] = {std::vector<int>(parts[0].size()),
                                   std::vector<int>(parts[1].size())};
    // Health after the first frame is the baseline; later losses are counted against it.
    float hp[2] = {deps[0]->health->playerHealth, deps[1]->health->playerHealth};
    bool ko[2] = {false, false}, below[2] = {false, false};
    FightSoundness sound;
    sound.watch(*deps[0]);
    sound.watch(*deps[1]);

    WeaponWatch weapons;
    weapons.watch(*deps[0]);
    weapons.watch(*deps[1]);
    const WeaponSpawner* spawner = engine.findComponent<WeaponSpawner>();
    int droppedIn = 0;

    const PropFade* fade = gm->propFade.get();
    // A match ends with a win, a loss, the time cap or the end of the tape. In the last two cases
    // neither screen is shown and the winner is "none".
    while (!gm->winShown() && !gm->loseShown() && engine.time.time() < maxSeconds && !tape.over()) {
        seconds = tape.beforeFrame(engine, dt);
        engine.frame(seconds);
        tape.afterFrame(engine, seconds);
        sound.step();
        // A higher count than last time means a weapon has just come in. It is put under watch
        // before weapons.step(), so that its first step is measured as well.
        if (spawner && spawner->droppedIn() > droppedIn) {
            droppedIn = spawner->droppedIn();
            if (SceneObject* w = spawner->lastWeapon()) weapons.watchDroppedIn(*w);
        }
        weapons.step();
        ++r.frames;
        if (fade) {
            // Adds one per frame, however many points are hidden.
            r.framesBehindProp += fade->pointsBehindProps() > 0;
            r.framesBehindSolidProp += fade->pointsBehindSolidProps() > 0;
        }
        for (int i = 0; i < 2; ++i) {
            BK_Dependencies& d = *deps[i];
            float now = d.health->playerHealth;
            // A loss on one side is a blow landed by the other.
            if (now < hp[i]) ++r.hits[1 - i];
            // Stored after gains too, so a blow that follows healing is measured from the healed
            // value. Several blows within one frame count as one hit.
            hp[i] = now;
            // Only the change from standing to knocked out counts: a fighter who lies there for
            // 200 frames adds 1. Falls below are counted the same way.
            if (d.state->isKnockedOut && !ko[i]) ++r.knockouts[i];
            ko[i] = d.state->isKnockedOut;
            bool off = d.player->rootPhysics->position().y < d.outOfBound->outOfBoundsHeight;
            if (off && !below[i]) ++r.falls[i];
            below[i] = off;
            for (std::size_t k = 0; k < parts[i].size(); ++k) {
                Vec3 p = parts[i][k]->worldCenterOfMass();
                // Comparisons with a NaN are false, so a depth worked out from one would mean
                // nothing. The match is marked instead, and the part's counter stays as it was.
                if (!isFinite(p)) {
                    r.nonfinite = true;
                    continue;
                }
                float depth = 0;
                for (const Solid& s : solids) depth = std::max(depth, depthIn(s, p));
                // The deepest point is kept even for a touch of one step; only the flags below
                // wait for kSunkSteps.
                r.deepest = std::max(r.deepest, depth);
                // Counts steps in a row, so one step outside starts it again at 0. Nine steps
                // inside pass and the tenth sets the flag.
                sunkFor[i][k] = depth > 0 ? sunkFor[i][k] + 1 : 0;
                if (sunkFor[i][k] < kSunkSteps) continue;
                // The first part of the registry is the root, the pelvis.
                (k == 0 ? r.inGround : r.limbInGround) = true;
            }
        }
    }
    r.seconds = engine.time.time();
    r.hp[0] = hp[0];
    r.hp[1] = hp[1];
    for (int i = 0; i < 2; ++i) r.lost[i] = deps[i]->dismember->partsLost();
    r.weaponsIn = droppedIn;
    r.weaponsPicked = weapons.pickedDroppedIn();
    r.weaponsUsed = weapons.usedDroppedIn();
    r.weaponDrift = weapons.largestDrift();
    r.weaponGuardSteps = int(weapons.guardSteps());
    r.turnGuardSteps = int(sound.guardedTurns());
    r.winner = gm->winShown() ? "player" : gm->loseShown() ? "enemy" : "none";
    r.coins = SaveManager::GetInstance(engine)->GetOwnedMoney() - moneyBefore;
    r.fastestRoot = sound.fastestRoot();
    r.largestJointGap = sound.largestJointGap();
    r.deepestPart = sound.deepestPart();
    r.hash = tape.hash();
    // Done before the caller writes the file, so the recording carries the hash it ended in. A
    // replay must keep the old one for the comparison.
    if (!replay) match.hash = r.hash;
    r.choseAsRecorded = tape.choseAsRecorded();
    return r;
}

// Pairs are player/enemy, so hits=3/1 means that the player landed three blows. The words at the
// end appear only when their flag is set, and the hash has 16 hex digits with leading zeros, as
// replay prints it.
std::string MatchLab::line(const Result& r) {
    // snprintf stops at the end of the buffer, so a longer line would be cut, not overrun.
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "seed=%llu stage=%d level=%s player=%s enemy=%s winner=%s seconds=%.2f "
        "hits=%d/%d hp=%.1f/%.1f knockouts=%d/%d falls=%d/%d lost=%d/%d coins=%d "
        "dropped_in=%d picked_up=%d used=%d weapon_drift=%.3f weapon_guard=%d "
        "turn_guard=%d fastest_root=%.1f joint_gap=%.3f deepest_part=%.3f frames=%d behind_prop=%d "
        "behind_solid_prop=%d hash=%016llx%s%s%s",
        static_cast<unsigned long long>(r.seed), r.stage, r.level.c_str(), r.player.c_str(),
        r.enemy.c_str(), r.winner.c_str(), r.seconds, r.hits[0], r.hits[1], double(r.hp[0]),
        double(r.hp[1]), r.knockouts[0], r.knockouts[1], r.falls[0], r.falls[1], r.lost[0],
        r.lost[1], r.coins, r.weaponsIn, r.weaponsPicked, r.weaponsUsed, double(r.weaponDrift),
        r.weaponGuardSteps, r.turnGuardSteps, double(r.fastestRoot), double(r.largestJointGap),
        double(r.deepestPart), r.frames, r.framesBehindProp, r.framesBehindSolidProp,
        static_cast<unsigned long long>(r.hash), r.nonfinite ? " nonfinite" : "",
        r.inGround ? " in_ground" : "", r.limbInGround ? " limb_in_ground" : "");
    return buf;
}

namespace {

std::string playerRange(std::size_t looks) {
    return ": assets/fighters.json has " + std::to_string(looks) +
           " fighters in match.playerList (0 to " + std::to_string(looks - 1) + ")";
}

} // namespace

// Refuses a bad --player without opening a store or an engine. The default of -1 passes, because
// the saved index is not known yet; open checks that one.
void MatchLab::checkOptions(const LabOptions& o) {
    std::size_t looks = FighterCatalog::assets().match.playerList.size();
    if (o.player >= 0 && std::size_t(o.player) >= looks)
        throw FlagRange::Error("--player " + std::to_string(o.player) + playerRange(looks));
}

// Settles what all matches of a run share. A stage or fighter given on the command line wins over
// the saved one, while the player's level comes from the save in either case.
MatchLab::Session MatchLab::open(const LabOptions& o) {
    Session session;
    if (o.dataDir.empty()) {
        // The Session shares ownership of the folder, which is deleted when the last copy of the
        // Session goes. It must therefore outlive every match played in storeDir.
        auto temporary = std::make_shared<TemporaryStore>();
        session.storeDir = temporary->dir();
        session.temporary = std::move(temporary);
    } else {
        session.storeDir = o.dataDir;
    }

    session.stage = o.stage;
    session.player = o.player;
    {
        // An engine just for reading the save; it is gone at the end of this block, before play
        // opens the same store with its own.
        Engine probe(o.seed);
        KeyValueStore::openShared(probe, session.storeDir);
        // Only a folder the user named gets a log file; in a temporary one it would be deleted
        // with the rest.
        if (!o.dataDir.empty() && KeyValueStore::shared(probe).savesToDisk())
            openLogFile(session.storeDir / "brawlkin.log");
        SaveManager& s = *SaveManager::GetInstance(probe);
        if (session.stage <= 0) session.stage = int(s.GetStage());
        if (session.player < 0) session.player = s.GetSelectedCharacter();
        session.playerLevel = int(s.GetPlayerLevel());
    }
    std::size_t looks = FighterCatalog::assets().match.playerList.size();
    // Checked again because the index may have come from the save, which can name a fighter the
    // list no longer reaches. The message says which of the two it was.
    if (session.player < 0 || std::size_t(session.player) >= looks)
        throw std::runtime_error((o.player >= 0 ? "--player " : "the saved fighter index ") +
                                 std::to_string(session.player) + playerRange(looks));
    return session;
}

// Match k depends only on the options, the session and k, so it may be played in any process and
// in any order. The enemy's level is a whole division of the stage: stage 12 gives 2, stage 4
// gives 0.
MatchLab::Result MatchLab::playRecorded(const LabOptions& o, const Session& session, int k) {
    MatchReplay rec;
    // With --seed 10, match 3 uses seed 13. The sum is unsigned, so past the largest seed it goes
    // on from 0.
    rec.seed = o.seed + std::uint64_t(k);
    rec.stage = session.stage;
    rec.player = session.player;
    rec.playerLevel = session.playerLevel;
    // What a player who has won every fight so far would have saved.
    rec.enemyLevel = rec.stage / 5;
    Result r = play(rec, session.storeDir, o.maxSeconds);
    if (!o.recordDir.empty()) {
        // The file is written after play, which fills in the inputs and the hash. Its name holds
        // the match's own seed, so the matches of one run do not overwrite each other.
        rec.data = MatchReplay::dataFingerprint();
        rec.write(std::filesystem::path(o.recordDir) /
                  ("match-" + std::to_string(r.seed) + ".replay"));
    }
    return r;
}

void MatchLab::run(const LabOptions& o, LabReport& report) {
    std::error_code ec;
    // create_directories also returns false when the folder is already there, so only a set ec
    // counts as a failure.
    if (!o.recordDir.empty() && !std::filesystem::create_directories(o.recordDir, ec) && ec)
        throw std::runtime_error("cannot make the replay folder " +
                                 Printable::escaped(o.recordDir) + " (" + ec.message() + ")");
    // An explicit --jobs wins. Without it a temporary store gives one worker per core, and a named
    // data folder gives one, because all the matches would write to that store.
    int jobs = o.jobs > 0 ? o.jobs : o.dataDir.empty() ? MatchWorkers::cores() : 1;
    // A worker without a match would be idle: --count 3 on eight cores starts three.
    jobs = std::min(jobs, o.count);
    int stage = 0;
    std::vector<Result> results;
    // Both ways of playing end here, in seed order, so the printed lines and the sums do not
    // depend on the number of jobs. The line is made before r is moved away.
    auto take = [&](Result r) {
        report.text("match", line(r));
        results.push_back(std::move(r));
    };
    if (jobs <= 1) {
        // One session for the whole loop, so these matches share a store folder.
        Session session = open(o);
        stage = session.stage;
        for (int k = 0; k < o.count; ++k) take(playRecorded(o, session, k));
    } else {
        // What every match reads and no store holds is made once, before the
        // workers are forked, rather than by each of them.
        FighterCatalog::assets();
        LevelCatalog::assets();
        // Each worker opens its own store (a database is never carried across
        // a fork) and plays the next match not yet taken until none are left
        // (a match depends on its index and the session alone, so which
        // worker plays it changes nothing); their lines come back here and
        // are printed in seed order as soon as the ones before are in.
        stage =
            MatchWorkers::run(jobs, o.count, take,
                              [&o](const MatchWorkers::Next& next, const MatchWorkers::Send& send) {
                                  // Opened inside the worker and kept until its last match, so
                                  // without --data-dir each worker has a temporary folder to
                                  // itself.
                                  Session session = open(o);
                                  // A negative index means that no match is left.
                                  for (int k = next(); k >= 0; k = next())
                                      send(k, playRecorded(o, session, k), session.stage);
                              });
    }

    int wins = 0, losses = 0, timeouts = 0, nonfinite = 0, inGround = 0, limbInGround = 0,
        falls = 0, lost = 0, weaponsIn = 0, weaponsPicked = 0, weaponsUsed = 0, weaponGuard = 0,
        turnGuard = 0;
    // Wider than int: 100000 matches of 30000 frames are 3 billion, more than an int holds.
    long long coins = 0, frames = 0, behind = 0, behindSolid = 0;
    float deepest = 0, fastestRoot = 0, jointGap = 0, deepestPart = 0, weaponDrift = 0;
    std::vector<double> seconds;
    for (const Result& r : results) {
        // The comparisons add 0 or 1. A winner is one of exactly these three words, so the three
        // counts add up to the number of matches.
        wins += r.winner == "player";
        losses += r.winner == "enemy";
        timeouts += r.winner == "none";
        nonfinite += r.nonfinite;
        inGround += r.inGround;
        limbInGround += r.limbInGround;
        falls += r.falls[0] + r.falls[1];
        lost += r.lost[0] + r.lost[1];
        weaponsIn += r.weaponsIn;
        weaponsPicked += r.weaponsPicked;
        weaponsUsed += r.weaponsUsed;
        weaponGuard += r.weaponGuardSteps;
        turnGuard += r.turnGuardSteps;
        // Guards and counts are summed over the matches, but distances and speeds keep the worst
        // single match.
        weaponDrift = std::max(weaponDrift, r.weaponDrift);
        deepest = std::max(deepest, r.deepest);
        fastestRoot = std::max(fastestRoot, r.fastestRoot);
        jointGap = std::max(jointGap, r.largestJointGap);
        deepestPart = std::max(deepestPart, r.deepestPart);
        coins += r.coins;
        frames += r.frames;
        behind += r.framesBehindProp;
        behindSolid += r.framesBehindSolidProp;
        seconds.push_back(r.seconds);
    }
    report.count("matches", o.count);
    report.count("stage", stage);
    report.count("player_wins", wins);
    report.count("enemy_wins", losses);
    report.count("timeouts", timeouts);
    report.value("player_win_rate", o.count ? double(wins) / o.count : 0, 3);
    report.value("median_seconds", median(seconds), 2);
    // max_element on an empty list gives the end, which must not be read.
    report.value("max_seconds",
                 seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end()), 2);
    report.count("nonfinite", nonfinite);
    report.count("in_ground", inGround);
    report.count("limb_in_ground", limbInGround);
    report.value("deepest_in_ground_m", deepest, 3);
    report.value("fastest_root_mps", fastestRoot, 2);
    report.value("largest_joint_gap_m", jointGap, 4);
    report.value("deepest_part_m", deepestPart, 4);
    report.count("falls", falls);
    report.count("parts_lost", lost);
    report.count("weapons_dropped_in", weaponsIn);
    report.count("weapons_picked_up", weaponsPicked);
    report.count("weapons_used", weaponsUsed);
    report.value("largest_weapon_drift_m", weaponDrift, 4);
    report.count("weapon_guard_steps", weaponGuard);
    report.count("turn_guard_steps", turnGuard);
    report.count("coins_paid", coins);
    report.count("frames", frames);
    report.count("frames_behind_prop", behind);
    report.count("frames_behind_solid_prop", behindSolid);
    // The report keeps the first failure as its reason, so the order of these checks decides what
    // the result line says. Limbs in the ground are counted above but do not fail the run here.
    report.check(timeouts == 0, "a match was still going at the --max-seconds cap");
    report.check(nonfinite == 0, "a fighter's position stopped being a number");
    report.check(inGround == 0, "a fighter's pelvis stayed inside the level's floor or walls");
    FightSoundness::check(report, fastestRoot, jointGap, deepestPart);
}

// Plays in a temporary store, so the user's own save is neither read nor changed. The stage,
// levels and fighter come from the file.
void MatchLab::replay(const std::string& file, LabReport& report) {
    MatchReplay rec = MatchReplay::read(file);
    TemporaryStore store;
    // The cap only guards a damaged file: the recorded frames end the match.
    Result r = play(rec, store.dir(), 1e9, true);
    report.text("match", line(r));
    // 16 digits and the closing NUL take 17 of the 20 characters.
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(r.hash));
    report.text("hash", hex);
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(rec.hash));
    report.text("recorded_hash", hex);
    // Checked before the hash, since another level or fighter would be expected to change the hash
    // too, and this reason says more.
    report.check(r.choseAsRecorded,
                 "the replay chose another level or fighters than it was recorded with");
    report.check(r.hash == rec.hash,
                 "the replay ended in another hash than it was recorded with: it did not play "
                 "the same");
}

} // namespace bk
