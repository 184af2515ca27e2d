/*
 * Turns the words of the command line into a LabOptions in one pass from left to right. The first
 * word picks the command, and for scenario and replay the second is its operand. The words after
 * that are flags: the common ones first, then those of matches, then the ones the named scenario
 * declares in the scenario table. Rules that span several flags are checked only after the loop,
 * because flags may come in either order. A word that does not fit ends the parse with an
 * exception, so a caller gets a complete set of options or none.
 */
#include "app/lab/LabOptions.h"

#include <stdexcept>

#include "app/FlagRange.h"
#include "app/lab/ScenarioTable.h"
#include "game/SaveManager.h"

namespace bk {

namespace {

// The flag of the named scenario's own, or null.
const ScenarioFlag* scenarioFlag(const std::string& scenario, std::string_view name) {
    // Null stands both for a scenario that is not in the table and for a flag it does not have;
    // parse reports the two alike, as an unknown flag.
    const Scenario* s = findScenario(scenario);
    return s ? s->flag(name) : nullptr;
}

// The bounds of the matches' numbers: enough for any study, small enough
// that a slip of the keyboard is told rather than run for days.
constexpr int kMostMatches = 100000;
// Worker processes for matches: more than the machines we play on have cores.
constexpr int kMostJobs = 1024;
// One day; it bounds both --seconds and --max-seconds.
constexpr double kLongestSeconds = 86400;

} // namespace

// The defaults in this text are typed by hand. A change to one in LabOptions.h, or to the 25 in
// parse, has to be made here as well.
std::string LabOptions::usage() {
    return "usage: brawlkin-lab scenario NAME [--seconds S] [--seed N] [--frames-dir DIR --every "
           "K]\n"
           "       brawlkin-lab matches --count N [--seed S] [--stage K] [--player I] "
           "[--max-seconds S] [--data-dir DIR] [--jobs J] [--record DIR]\n"
           "       brawlkin-lab replay FILE\n"
           "       brawlkin-lab list\n"
           "  scenario NAME     run one named scenario headless and print its figures\n"
           "  matches           play N whole matches headless, the autopilot on the player's "
           "stick;\n"
           "                    one line per match (match k uses seed S + k), then a summary\n"
           "  replay FILE       play a recorded match headless; its line, its hash=, and a\n"
           "                    check that it ends in the hash it was recorded with\n"
           "  list              name every scenario with a line about it\n"
           "  --seconds S       simulated seconds to run (default: the scenario's own)\n"
           "  --seed N          seed of the engine's random numbers (default 1)\n"
           "  --frames-dir DIR  write a PNG every K fixed steps (needs a display)\n"
           "  --every K         fixed steps between pictures (default 25)\n"
           "  --NAME VALUE      a flag of the scenario's own (list shows them)\n"
           "  --NAME [0|1]      a switch of the scenario's own, on when given alone\n"
           "  --count N         matches: how many (default 1)\n"
           "  --stage K         matches: every match at stage K (default: the saved stage)\n"
           "  --player I        matches: the player's fighter, by index (default: the saved one)\n"
           "  --max-seconds S   matches: a match still going after S s of game time is a "
           "timeout (default 180)\n"
           "  --data-dir DIR    matches: the save store's folder (default: a fresh temporary "
           "one)\n"
           "  --jobs J          matches: play J at once in worker processes, lines still in "
           "seed order\n"
           "                    (default: one per core; 1 with --data-dir)\n"
           "  --record DIR      matches: write each match to DIR/match-SEED.replay\n"
           "  --verbose         every log line on stderr, not only warnings (with --data-dir,\n"
           "                    all of them also go to brawlkin.log there)\n"
           "  --help            show this help\n";
}

// Fields whose flag is absent keep their defaults from the header, and several of those (-1, 0, an
// empty string) mean "not given" to the code that reads them later. The ranges below are chosen so
// that a typed value does not collide with such a marker.
LabOptions LabOptions::parse(const std::vector<std::string>& args) {
    LabOptions o;
    // The default command is Help, so an empty command line asks for the usage text.
    if (args.empty()) return o;
    std::size_t i = 0;
    const std::string& cmd = args[0];
    // Help as the first word returns at once and the words after it are not looked at. Given
    // later, --help only sets the command and the loop still checks the remaining words.
    if (cmd == "--help" || cmd == "-h" || cmd == "help") return o;
    if (cmd == "list") {
        o.command = Command::List;
        i = 1;
    } else if (cmd == "matches") {
        o.command = Command::Matches;
        i = 1;
    } else if (cmd == "replay") {
        // rfind with position 0 tests only the start of the word, so "replay --verbose" is told
        // that the file is missing instead of trying to open one called --verbose.
        if (args.size() < 2 || args[1].rfind("--", 0) == 0)
            throw std::invalid_argument("replay needs a FILE (written by matches --record DIR)");
        o.command = Command::Replay;
        o.replayFile = args[1];
        i = 2;
    } else if (cmd == "scenario") {
        if (args.size() < 2 || args[1].rfind("--", 0) == 0)
            throw std::invalid_argument("scenario needs a NAME (see brawlkin-lab list)");
        o.command = Command::Scenario;
        o.scenario = args[1];
        // The operand is already taken, so the flags begin at the third word.
        i = 2;
    } else {
        throw std::invalid_argument("unknown command " + Printable::quoted(cmd) + " (see --help)");
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the flag's value, so the loop's own ++i then goes on to the next flag. Call
        // it once per flag: a second call would swallow another word. The word is taken whatever
        // it looks like, so "-3" reaches the range check and is refused there.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.command = Command::Help;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--seconds") {
            o.seconds = FlagRange::decimal(a, value(), 0, kLongestSeconds, true);
        } else if (a == "--seed") {
            o.seed = FlagRange::whole<std::uint64_t>(a, value(), 0, UINT64_MAX);
        } else if (a == "--frames-dir") {
            o.framesDir = value();
        } else if (a == "--every") {
            // Starting at 1 keeps 0 free to mean "not given", which the checks after the loop rely
            // on.
            o.every = FlagRange::whole(a, value(), 1, 1000000);
        } else if (o.command == Command::Matches && a == "--count") {
            // The flags of matches are tested together with the command, so under scenario the
            // same word falls through to the scenario's own flags.
            o.count = FlagRange::whole(a, value(), 1, kMostMatches);
        } else if (o.command == Command::Matches && a == "--stage") {
            o.stage = FlagRange::whole(a, value(), 1, SaveManager::kMaxStage);
        } else if (o.command == Command::Matches && a == "--player") {
            // 0 is a real index here, so "not given" is -1. This bound is only what a save can
            // hold; MatchLab::checkOptions compares the index with the number of fighters there
            // are.
            o.player = FlagRange::whole(a, value(), 0, SaveManager::kMaxIndex);
        } else if (o.command == Command::Matches && a == "--jobs") {
            o.jobs = FlagRange::whole(a, value(), 1, kMostJobs);
        } else if (o.command == Command::Matches && a == "--max-seconds") {
            o.maxSeconds = FlagRange::decimal(a, value(), 0, kLongestSeconds, true);
        } else if (o.command == Command::Matches && a == "--data-dir") {
            o.dataDir = value();
        } else if (o.command == Command::Matches && a == "--record") {
            o.recordDir = value();
        } else if (const ScenarioFlag* f =
                       a.size() > 2 && a.compare(0, 2, "--") == 0
                           ? scenarioFlag(o.scenario, std::string_view(a).substr(2))
                           : nullptr) {
            // The lookup needs more than two characters, so a bare "--" is an unknown flag. The
            // common flags were tested before it, so a scenario's flag with the same name as one
            // of them is not reached.
            if (f->kind == ScenarioFlag::Kind::Switch) {
                // Only a following 0 or 1 belongs to the switch: "--x 0" stores "0" and uses up
                // both words, while "--x --seed 5" stores "1" and leaves --seed for the next turn.
                bool given = i + 1 < args.size() && (args[i + 1] == "0" || args[i + 1] == "1");
                o.extra[f->name] = given ? args[++i] : "1";
            } else {
                const std::string& v = value();
                // Checked before it is stored. A flag given twice keeps the later value.
                f->check(v);
                o.extra[f->name] = v;
            }
        } else {
            throw std::invalid_argument("unknown flag " + Printable::quoted(a) + " (see --help)");
        }
    }
    // Runs once all the flags are in, so a scenario can compare them with each other. It still
    // sees every as 0 when only --frames-dir was given, because the default is filled in below.
    if (const Scenario* s = findScenario(o.scenario); s && s->checkFlags) s->checkFlags(o);
    if (o.command == Command::Matches && (o.seconds > 0 || !o.framesDir.empty()))
        throw std::invalid_argument(
            "matches plays each match to its end: --seconds and --frames-dir are for scenario");
    // Must come before the default is set, while a non-zero every still means that the user typed
    // it.
    if (o.every > 0 && o.framesDir.empty())
        throw std::invalid_argument("--every needs --frames-dir DIR to write the pictures to");
    if (!o.framesDir.empty() && o.every == 0) o.every = 25;
    return o;
}

} // namespace bk
