#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bk {

// One match as a file, from the lab or the window: what it was played from
// (the format, the data files it read, the seed, the saved values the match
// reads, the graphics level that sets the particle counts), what the match
// chose (its level and both fighters), and every frame's time and player
// input, with the state hash it ended in. Played back on the same build and
// data it ends in the same hash, headless or in the window.
struct MatchReplay {
    static constexpr int kFormat = 2;

    // One frame as the match's player saw it: the frame time the engine was
    // given and the time scale it began with (an advertisement over the match
    // holds it at 0 until closed), the stick the player's fighter read and
    // whether the slow-motion key was down.
    struct Frame {
        double seconds = 0;
        float timeScale = 1;
        Vec2 stick{0};
        bool slowMotion = false;
    };

    std::string data; // the data files' fingerprint (dataFingerprint())
    std::uint64_t seed = 0;
    int stage = 1;
    int player = 0; // the chosen fighter's index
    int playerLevel = 0;
    int enemyLevel = 0;
    int quality = 2;
    // What the match chose, as Printable::escaped writes the names.
    std::string level, playerFighter, enemyFighter;
    std::vector<Frame> frames; // from the frame the match scene loads in
    std::uint64_t hash = 0;

    // Throws std::runtime_error with one line when the file cannot be written.
    void write(const std::filesystem::path& file) const;
    // Throws std::runtime_error with one line naming the file (and the line)
    // when it is no replay, a damaged one, one of another format or data, or
    // one whose fighter the data files do not have.
    static MatchReplay read(const std::filesystem::path& file);
    // A hash of assets/fighters.json and assets/levels.json as this build reads them.
    static std::string dataFingerprint();
};

} // namespace bk
