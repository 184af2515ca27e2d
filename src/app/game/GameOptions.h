#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bk {

// The game binary's command line.
struct GameOptions {
    int frames = 0; // 0: run until the window closes
    std::string screenshot;
    std::string dataDir;
    double frameTime = 0; // 0: real time
    int width = 1280;
    int height = 720;
    int standIns = 0;
    int level = 0;    // 0: none; N: level N of assets/levels.json on its own
    int quality = -1; // -1: keep the saved or default level
    std::uint64_t seed = 1;
    std::vector<std::string> script; // --at steps, checked by InputScript::parse
    bool duel = false;               // two fighters on a level, the stick steering the player's
    bool match = false;              // straight into a match instead of the start-up scene
    bool menu = false;               // straight into the main menu
    std::string ads = "fill";        // the local advertising service's fill: none, fill, fail
    long clockAhead = 0;             // seconds the wall clock is put ahead
    bool arena = false;              // the test arena with falling props
    bool autoplay = false;           // the autopilot plays the stick
    std::string record;              // the match is written to this replay file
    std::string replay;              // a recorded match played back in the window
    bool debugOverlay = false;
    bool stats = false;
    bool verbose = false; // every log line on the terminal, not only warnings
    bool help = false;
    std::string slowMotionKey = "Tab"; // toggles slow motion

    // Throws std::invalid_argument with one line naming the bad flag or value.
    static GameOptions parse(const std::vector<std::string>& args);
    static std::string usage();
};

} // namespace bk
