#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bk {

// The lab's command line: `scenario NAME [--seconds S] [--seed N]
// [--frames-dir DIR --every K]`, `matches --count N [--seed S] [--stage K]
// [--player I] [--max-seconds S] [--data-dir DIR] [--jobs J] [--record DIR]`,
// `replay FILE`, `list`, `--help`; `--verbose` with any of them.
struct LabOptions {
    enum class Command { Help, List, Scenario, Matches, Replay };
    Command command = Command::Help;
    std::string scenario;
    double seconds = -1; // -1: the scenario's own length
    std::uint64_t seed = 1;
    std::string framesDir;
    int every = 0; // fixed steps between pictures; 0: the default when framesDir is set
    // matches: how many, at which stage (0: the saved one), with which of the
    // player's fighters (-1: the saved one), the cap on one match in seconds
    // of game time, and the store (empty: a fresh temporary one).
    int count = 1;
    int stage = 0;
    int player = -1;
    double maxSeconds = 180;
    std::string dataDir;
    // Matches played at once in worker processes; 0: one per core (one with
    // a data dir, whose store every match writes).
    int jobs = 0;
    // matches: where to write one replay per match (empty: none).
    std::string recordDir;
    // replay: the file to play.
    std::string replayFile;
    bool verbose = false; // every log line on the terminal, not only warnings
    // Values of the scenario's own flags, by name without the dashes.
    std::map<std::string, std::string> extra;

    // Throws std::invalid_argument with one line naming the bad word.
    static LabOptions parse(const std::vector<std::string>& args);
    static std::string usage();
};

} // namespace bk
