#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bk {

// One lab match as a file: what it was played from (the format, the data
// files it read, the seed, the stage, the player's fighter) and the player's
// stick after every frame, with the state hash it ended in. Played back on
// the same build and data it ends in the same hash.
struct MatchReplay {
    static constexpr int kFormat = 1;

    std::string data; // the data files' fingerprint (dataFingerprint())
    std::uint64_t seed = 0;
    int stage = 1;
    int player = 0;
    std::vector<Vec2> stick; // the stick as read after each frame, exact
    std::uint64_t hash = 0;

    // Throws std::runtime_error with one line when the file cannot be written.
    void write(const std::filesystem::path& file) const;
    // Throws std::runtime_error with one line naming the file (and the line)
    // when it is no replay, a damaged one, or one of another format or data.
    static MatchReplay read(const std::filesystem::path& file);
    // A hash of assets/fighters.json and assets/levels.json as this build reads them.
    static std::string dataFingerprint();
};

} // namespace bk
