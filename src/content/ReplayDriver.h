#pragma once
#include <cstddef>
#include <cstdint>

#include "content/StateHash.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_Inputs;
class Engine;
struct MatchReplay;

// Takes a match's frames down into a replay, or plays them back from one, in
// whatever loop drives the engine (the lab's or the window's): the frame
// time and time scale, the stick the player's fighter read and the slow-motion key, with
// the state hash of every frame after the one the match scene loads in, and
// the level and fighters the match chose.
class ReplayDriver {
public:
    enum class Mode { Record, Play };
    ReplayDriver(MatchReplay& tape, Mode mode);

    // Before a frame: in playback the recorded frame's time scale is set, its
    // stick held and its key set, and its time returned; in recording `live`
    // is returned.
    double beforeFrame(Engine& engine, double live);
    // After the frame that took `seconds`: recording keeps it; both fold the
    // bodies' poses into the hash.
    void afterFrame(Engine& engine, double seconds);
    // Playback has no frame left.
    bool over() const;
    // Playback chose the recorded level and fighters (known after the first frame).
    bool choseAsRecorded() const { return choseAsRecorded_; }
    bool recording() const { return mode_ == Mode::Record; }
    std::size_t frames() const { return frame_; }
    std::uint64_t hash() const { return hash_.value(); }

private:
    BK_Inputs* player(Engine& engine);
    // The level and fighters the match made, recorded or checked.
    void noteChoices(const Engine& engine);

    MatchReplay& tape_;
    Mode mode_;
    std::size_t frame_ = 0;
    StateHash hash_;
    Handle<BK_Inputs> player_;
    bool choseAsRecorded_ = true;
};

} // namespace bk
