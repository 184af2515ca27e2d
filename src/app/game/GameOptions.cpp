/*
 * Turns the game's command line into a GameOptions, or throws std::invalid_argument with a message
 * about the first fault found. Parsing has two stages: a loop reads the flags from left to right
 * and checks each value by itself, then the checks after it compare flags with one another, so the
 * order in which flags are typed does not affect those. Numbers go through FlagRange, while
 * scripts, ad fills and key names are handed to the classes that understand them. Defaults in the
 * struct double as "not given" marks, which the later checks rely on.
 */
#include "app/game/GameOptions.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "app/FlagRange.h"
#include "app/NumberText.h"
#include "app/game/InputScript.h"
#include "app/game/SlowMotionKey.h"
#include "platform/services/LocalAdsService.h"

namespace bk {

namespace {

// The bounds of the game's numbers: what a machine can show and run, so a
// slip of the keyboard is told at once instead of hanging or failing later.
constexpr int kMostFrames = 100000000;
// Upper limit for width and height alike; parse sets the lower one at 64.
constexpr int kLargestSide = 16384;
constexpr int kMostStandIns = 100;
constexpr int kMostLevels = 1000;
// A year ahead is more than any refill of the spin tickets needs.
constexpr long kLongestClockAhead = 366L * 24 * 3600;

} // namespace

// Adjacent literals join into one string, so each row needs its own line break. Nothing ties this
// text to parse: a new flag has to be added in both places, and the defaults quoted here
// (1280x720, fill, Tab) repeat those in the struct.
std::string GameOptions::usage() {
    return "usage: brawlkin [flags]\n"
           "  --frames N           run N frames, then quit\n"
           "  --screenshot F.png   write the last frame to F.png (with --frames)\n"
           "  --data-dir DIR       keep the save store in DIR\n"
           "  --frame-time S       advance S seconds per frame instead of real time\n"
           "  --size WxH           window size in pixels (default 1280x720)\n"
           "  --quality N          graphics quality 0 low, 1 medium, 2 high\n"
           "  --stand-ins N        add N capsule fighter stand-ins to the test arena\n"
           "  --level N            open level N of assets/levels.json (1 is the first)\n"
           "  --duel               two fighters on a level (with --level N, that level);\n"
           "                       the stick (drag on the left half, arrows, WASD or a\n"
           "                       gamepad's left stick) steers\n"
           "  --arena              the test arena with falling props instead of the match\n"
           "  --menu               straight into the main menu (the game starts on its\n"
           "                       loading bar)\n"
           "  --ads none|fill|fail what the advertising service has to show: fill (the\n"
           "                       default) shows everything; fail shows banners and\n"
           "                       interstitials but every rewarded video fails; none\n"
           "                       serves nothing and asks no consent\n"
           "  --clock-ahead S      put the wall clock S seconds ahead (the spin tickets\n"
           "                       refill by the hours away from the menu)\n"
           "  --match              straight into a match (the game starts on its loading bar):\n"
           "                       a random level, the saved stage, an enemy from the\n"
           "                       stage's pool, the result screens\n"
           "  --autoplay           the autopilot plays the stick (in the match or the duel)\n"
           "  --record FILE        straight into a match, written to FILE as a replay\n"
           "                       when it ends (or the window closes): its seed, saved\n"
           "                       values and every frame's time and stick\n"
           "  --replay FILE        plays a recorded match back in the window and says\n"
           "                       whether it ended as it was recorded (brawlkin-lab\n"
           "                       replay FILE plays it headless)\n"
           "  --seed N             seed of the engine's random numbers\n"
           "  --at N:ACTION        after frame N: click=PATH (a widget, e.g.\n"
           "                       Canvas/MainScreen/PlayButton), key=left|right|up|down|enter,\n"
           "                       hold=KEY,FRAMES (held down while the next steps run),\n"
           "                       pad=left|right|up|down|a, shot=FILE.png, wait=FRAMES or\n"
           "                       quit; repeatable,\n"
           "                       run in order, a click waiting for its widget to show\n"
           "  --slow-motion-key K  the key that toggles slow motion (default Tab)\n"
           "  --debug              start with the debug overlay on (F3 toggles it)\n"
           "  --stats              print draw calls and frame times when done\n"
           "  --verbose            every log line on the terminal, not only warnings\n"
           "                       (all of them go to brawlkin.log in the data folder)\n"
           "  --help               show this help\n";
}

// Expects the arguments without the program name, since the first element is already read as a
// flag. When a flag is repeated the last value wins, except for --at, which adds a step each time.
// --help does not stop the loop, so a bad flag after it still throws.
GameOptions GameOptions::parse(const std::vector<std::string>& args) {
    GameOptions o;
    // Kept apart from o.seed because its default, 1, is also a seed the user may type, so the
    // number alone cannot tell whether --seed was given.
    bool seedGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the following argument and returns it, so the loop does not read that
        // argument as a flag. Call it once per value, because each call moves on. The reference a
        // still names the flag afterwards, which the error messages need. Whatever comes next is
        // taken as the value, even if it starts with dashes.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            // Starts at 1 because 0 is the struct's mark for running until the window closes,
            // which the --screenshot check below tests.
            o.frames = FlagRange::whole(a, value(), 1, kMostFrames);
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--frame-time") {
            // The last argument shuts out 0 itself, which stands for real time; 1 is still
            // accepted.
            o.frameTime = FlagRange::decimal(a, value(), 0, 1, true);
        } else if (a == "--size") {
            const std::string& v = value();
            // Splits at the first x: "800x600" gives x = 3, then "800" and "600". In "800x600x2"
            // the height part is "600x2", which is refused because a whole number must use all of
            // its text.
            auto x = v.find('x');
            if (x == std::string::npos) FlagRange::fail(a, "WIDTHxHEIGHT such as 1280x720", v);
            o.width = FlagRange::whole(a + " (width)", v.substr(0, x), 64, kLargestSide);
            o.height = FlagRange::whole(a + " (height)", v.substr(x + 1), 64, kLargestSide);
        } else if (a == "--quality") {
            o.quality = FlagRange::whole(a, value(), 0, 2);
        } else if (a == "--stand-ins") {
            o.standIns = FlagRange::whole(a, value(), 0, kMostStandIns);
        } else if (a == "--level") {
            o.level = FlagRange::whole(a, value(), 1, kMostLevels);
        } else if (a == "--seed") {
            // The type is spelled out because the bounds 0 and UINT64_MAX have different types,
            // and the template could not deduce one T from them.
            o.seed = FlagRange::whole<std::uint64_t>(a, value(), 0, UINT64_MAX);
            seedGiven = true;
        } else if (a == "--at") {
            const std::string& v = value();
            // Called only so that a malformed step throws during parsing; the result is dropped
            // and the text itself is stored, in the order typed.
            InputScript::parse(v);
            o.script.push_back(v);
        } else if (a == "--duel") {
            o.duel = true;
        } else if (a == "--match") {
            o.match = true;
        } else if (a == "--menu") {
            o.menu = true;
        } else if (a == "--ads") {
            o.ads = value();
            LocalAdsService::parseFill(o.ads);
        } else if (a == "--clock-ahead") {
            o.clockAhead = FlagRange::whole<long>(a, value(), 0, kLongestClockAhead);
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--record") {
            o.record = value();
        } else if (a == "--replay") {
            o.replay = value();
        } else if (a == "--arena") {
            o.arena = true;
        } else if (a == "--slow-motion-key") {
            o.slowMotionKey = value();
            // Only the name is stored, so the lookup here serves to reject an unknown key, and the
            // message lists the names that would work.
            if (!SlowMotionKey::keyNamed(o.slowMotionKey))
                throw std::invalid_argument("--slow-motion-key: no key named '" + o.slowMotionKey +
                                            "'; one of: " + SlowMotionKey::keyNames());
        } else if (a == "--debug") {
            o.debugOverlay = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            // The argument is quoted through Printable, which clips and escapes it, so odd input
            // still makes a one-line message.
            throw std::invalid_argument("unknown flag " + Printable::quoted(a) + " (see --help)");
        }
    }
    if (!o.record.empty() || !o.replay.empty()) {
        // Names the flag to blame. With both given it is --record, and the first row of the table
        // then supplies --replay as the other one.
        const char* flag = o.record.empty() ? "--replay" : "--record";
        // A recorded match starts from a fresh engine on the match scene, as
        // the lab plays one; a replay takes its seed and graphics level from
        // its file and its stick from nothing else.
        const std::vector<std::pair<bool, const char*>> clashes = {
            {!o.record.empty() && !o.replay.empty(), "--replay"},
            {o.duel, "--duel"},
            {o.arena, "--arena"},
            {o.menu, "--menu"},
            {o.level > 0, "--level"},
            {o.standIns > 0, "--stand-ins"},
            {!o.replay.empty() && o.autoplay, "--autoplay"},
            {!o.replay.empty() && seedGiven, "--seed"},
            {!o.replay.empty() && o.quality >= 0, "--quality"}};
        // Reports the first clash in table order and no more. "--record F --level 3" ends in
        // "--record cannot go with --level: a recording is a match of its own", while "--record F
        // --seed 5" passes, because the seed row applies to replays alone.
        for (const auto& [clash, other] : clashes)
            if (clash)
                throw std::invalid_argument(std::string(flag) + " cannot go with " + other +
                                            (o.replay.empty()
                                                 ? ": a recording is a match of its own"
                                                 : ": a replay plays as recorded"));
        // Recording and replaying both imply --match, so neither needs it typed.
        o.match = true;
    }
    // A match wins over a duel without an error when both are asked for.
    if (o.match) o.duel = false;
    if (o.standIns > 0) o.arena = true; // the stand-ins belong to the test arena
    // Without a frame count the game runs until its window closes, so no frame is known in advance
    // to be the last.
    if (!o.screenshot.empty() && o.frames == 0)
        throw std::invalid_argument("--screenshot needs --frames N to know which frame to keep");
    return o;
}

} // namespace bk
