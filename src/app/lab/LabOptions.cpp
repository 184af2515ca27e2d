#include "app/lab/LabOptions.h"

#include <stdexcept>

#include "app/NumberText.h"
#include "app/lab/ScenarioTable.h"

namespace bk {

namespace {

// Whether the space separated list names this flag.
bool listed(const char* list, std::string_view name) {
    if (!list) return false;
    std::string_view all = list;
    while (!all.empty()) {
        std::size_t space = all.find(' ');
        if (all.substr(0, space) == name) return true;
        if (space == std::string_view::npos) break;
        all.remove_prefix(space + 1);
    }
    return false;
}

// Whether the named scenario lists this flag (or switch) among its own.
bool scenarioFlag(const std::string& scenario, std::string_view name) {
    const Scenario* s = findScenario(scenario);
    return s && listed(s->flags, name);
}
bool scenarioSwitch(const std::string& scenario, std::string_view name) {
    const Scenario* s = findScenario(scenario);
    return s && listed(s->switches, name);
}

} // namespace

std::string LabOptions::usage() {
    return "usage: brawlkin-lab scenario NAME [--seconds S] [--seed N] [--frames-dir DIR --every "
           "K]\n"
           "       brawlkin-lab matches --count N [--seed S] [--stage K] [--player I] "
           "[--max-seconds S] [--data-dir DIR] [--jobs J]\n"
           "       brawlkin-lab list\n"
           "  scenario NAME     run one named scenario headless and print its figures\n"
           "  matches           play N whole matches headless, the autopilot on the player's "
           "stick;\n"
           "                    one line per match (match k uses seed S + k), then a summary\n"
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
           "  --help            show this help\n";
}

// A number of seconds above 0 and at most a day, or one line naming the flag.
static double positiveSeconds(const std::string& flag, const std::string& v) {
    std::optional<double> s = decimalNumber(v);
    if (!s || !(*s > 0) || *s > 86400)
        throw std::invalid_argument(flag + " needs a positive number of seconds, got '" + v + "'");
    return *s;
}

LabOptions LabOptions::parse(const std::vector<std::string>& args) {
    LabOptions o;
    if (args.empty()) return o;
    std::size_t i = 0;
    const std::string& cmd = args[0];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") return o;
    if (cmd == "list") {
        o.command = Command::List;
        i = 1;
    } else if (cmd == "matches") {
        o.command = Command::Matches;
        i = 1;
    } else if (cmd == "scenario") {
        if (args.size() < 2 || args[1].rfind("--", 0) == 0)
            throw std::invalid_argument("scenario needs a NAME (see brawlkin-lab list)");
        o.command = Command::Scenario;
        o.scenario = args[1];
        i = 2;
    } else {
        throw std::invalid_argument("unknown command '" + cmd + "' (see --help)");
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.command = Command::Help;
        } else if (a == "--seconds") {
            o.seconds = positiveSeconds(a, value());
        } else if (a == "--seed") {
            const std::string& v = value();
            std::optional<std::uint64_t> n = wholeNumber<std::uint64_t>(v);
            if (!n) throw std::invalid_argument("--seed needs a whole number, got '" + v + "'");
            o.seed = *n;
        } else if (a == "--frames-dir") {
            o.framesDir = value();
        } else if (a == "--every") {
            const std::string& v = value();
            std::optional<int> n = wholeNumber<int>(v);
            if (!n || *n < 1)
                throw std::invalid_argument(
                    "--every needs a whole number of steps of at least 1, got '" + v + "'");
            o.every = *n;
        } else if (o.command == Command::Matches &&
                   (a == "--count" || a == "--stage" || a == "--player" || a == "--jobs")) {
            const std::string& v = value();
            std::optional<int> n = wholeNumber<int>(v);
            int least = a == "--player" ? 0 : 1;
            if (!n || *n < least)
                throw std::invalid_argument(a + " needs a whole number of at least " +
                                            std::to_string(least) + ", got '" + v + "'");
            (a == "--count"   ? o.count
             : a == "--stage" ? o.stage
             : a == "--jobs"  ? o.jobs
                              : o.player) = *n;
        } else if (o.command == Command::Matches && a == "--max-seconds") {
            double s = positiveSeconds(a, value());
            o.maxSeconds = s;
        } else if (o.command == Command::Matches && a == "--data-dir") {
            o.dataDir = value();
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0 &&
                   scenarioSwitch(o.scenario, std::string_view(a).substr(2))) {
            std::string name(std::string_view(a).substr(2));
            bool given = i + 1 < args.size() && (args[i + 1] == "0" || args[i + 1] == "1");
            o.extra[name] = given ? args[++i] : "1";
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0 &&
                   scenarioFlag(o.scenario, std::string_view(a).substr(2))) {
            std::string name(std::string_view(a).substr(2));
            o.extra[name] = value();
        } else {
            throw std::invalid_argument("unknown flag '" + a + "' (see --help)");
        }
    }
    if (o.command == Command::Matches && (o.seconds > 0 || !o.framesDir.empty()))
        throw std::invalid_argument(
            "matches plays each match to its end: --seconds and --frames-dir are for scenario");
    if (o.every > 0 && o.framesDir.empty())
        throw std::invalid_argument("--every needs --frames-dir DIR to write the pictures to");
    if (!o.framesDir.empty() && o.every == 0) o.every = 25;
    return o;
}

} // namespace bk
