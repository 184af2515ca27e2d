/*
 * Records a match to a file or plays one back, and compares the state hash at its end. The
 * constructor picks the mode, begin exchanges the starting values with the save store and makes
 * the driver, and the two frame calls pass through that driver until finish runs. Faults found at
 * the finish are kept in fault_ and thrown by end, so end must be called after the frame loop.
 */
#include "app/game/WindowReplay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "app/game/GameOptions.h"
#include "game/GameManager.h"
#include "game/SaveManager.h"
#include "platform/core/Printable.h"
#include "platform/scene/Engine.h"

namespace bk {

namespace {

// Pads to 16 digits, so 255 gives 00000000000000ff; with the closing zero that takes 17 of the 20
// chars.
std::string hex(std::uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

} // namespace

WindowReplay::WindowReplay(const GameOptions& o) {
    if (!o.replay.empty()) {
        file_ = o.replay;
        tape_ = MatchReplay::read(file_);
        mode_ = ReplayDriver::Mode::Play;
    } else if (!o.record.empty()) {
        file_ = o.record;
        // Told now rather than after the match: a file that cannot be written.
        if (!std::ofstream(file_, std::ios::app))
            throw std::runtime_error("cannot write the replay " + Printable::escaped(file_) + " (" +
                                     std::strerror(errno) + ")");
        tape_.emplace();
        tape_->seed = o.seed;
        mode_ = ReplayDriver::Mode::Record;
    }
}

void WindowReplay::begin(Engine& engine) {
    if (!active()) return;
    SaveManager& s = *SaveManager::GetInstance(engine);
    MatchReplay& t = *tape_;
    if (playing()) {
        s.SetStage(float(t.stage));
        s.SetPlayerLevel(float(t.playerLevel));
        s.SetEnemyLevel(float(t.enemyLevel));
        s.SetSelectedCharacter(t.player);
        engine.settings.qualityLevel = t.quality;
    } else {
        t.data = MatchReplay::dataFingerprint();
        t.stage = int(s.GetStage());
        t.player = s.GetSelectedCharacter();
        t.playerLevel = int(s.GetPlayerLevel());
        t.enemyLevel = int(s.GetEnemyLevel());
        t.quality = engine.settings.qualityLevel;
    }
    // Made last, when the tape holds its starting values. Until then the frame calls do nothing
    // but hand back the live time.
    driver_.emplace(t, *mode_);
}

double WindowReplay::beforeFrame(Engine& engine, double live) {
    return driver_ && !finished_ ? driver_->beforeFrame(engine, live) : live;
}

void WindowReplay::afterFrame(Engine& engine, double seconds) {
    if (!driver_ || finished_) return;
    driver_->afterFrame(engine, seconds);
    const GameManager* gm = engine.findComponent<GameManager>();
    // The manager may be absent from the scene, hence the null test; the driver alone can then end
    // the match.
    if (driver_->over() || (gm && (gm->winShown() || gm->loseShown()))) finish();
}

void WindowReplay::finish() {
    // Set first, so that neither a later frame nor end can finish the match a second time.
    finished_ = true;
    const std::uint64_t hash = driver_->hash();
    std::printf("hash: %s\n", hex(hash).c_str());
    if (playing()) {
        std::printf("recorded_hash: %s\n", hex(tape_->hash).c_str());
        // Asked before the hashes are compared, so that a different level or fighter is named as
        // the cause and not just a different hash.
        if (!driver_->choseAsRecorded())
            fault_ = "the replay " + Printable::escaped(file_) +
                     " chose another level or fighters than it was recorded with";
        else if (hash != tape_->hash)
            fault_ = "the replay " + Printable::escaped(file_) +
                     " ended in another hash than it was recorded with: it did not play the same";
    } else {
        tape_->hash = hash;
        // A failed write is kept as text, so the game can go on showing the result until end
        // throws it.
        try {
            tape_->write(file_);
            std::printf("recorded: %s\n", Printable::escaped(file_).c_str());
        } catch (const std::exception& e) {
            fault_ = e.what();
        }
    }
    std::fflush(stdout);
}

void WindowReplay::end() {
    // A replay stopped early has nothing to compare; a recording keeps what it has.
    if (driver_ && !finished_ && !playing()) finish();
    // Comes after the finish above, so a recording cut short that could not be written is told
    // here too.
    if (!fault_.empty()) throw std::runtime_error(fault_);
}

} // namespace bk
