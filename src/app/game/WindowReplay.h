#pragma once
#include <optional>
#include <string>

#include "content/MatchReplay.h"
#include "content/ReplayDriver.h"

namespace bk {

class Engine;
struct GameOptions;

// The window's --record and --replay: the match the game went straight into,
// taken down frame by frame and written when its result shows (or the window
// closes), or a recorded one played back. Either way the state hash is
// printed as `hash: …` when the match ends, as the lab's replay prints it.
class WindowReplay {
public:
    // Reads a --replay file: throws std::runtime_error with one line when it
    // is damaged or of another format or data; nothing to do without one.
    explicit WindowReplay(const GameOptions& options);

    bool active() const { return mode_.has_value(); }
    bool playing() const { return tape_ && mode_ == ReplayDriver::Mode::Play; }
    // The recorded seed, for the engine a replay runs on.
    std::uint64_t seed(std::uint64_t given) const { return playing() ? tape_->seed : given; }

    // Once the engine exists, before the match scene loads: a recording takes
    // down the saved values the match will read; a replay puts the recorded
    // ones into a store of its own, so the player's progress is not touched.
    void begin(Engine& engine);
    double beforeFrame(Engine& engine, double live);
    void afterFrame(Engine& engine, double seconds);
    // When the game quits: a recording cut short is written as it stands.
    // Throws std::runtime_error when a replay did not play as recorded, or
    // the recording cannot be written.
    void end();

private:
    void finish();

    std::string file_;
    std::optional<ReplayDriver::Mode> mode_;
    std::optional<MatchReplay> tape_;
    std::optional<ReplayDriver> driver_;
    bool finished_ = false;
    std::string fault_;
};

} // namespace bk
