// The lab: runs one named scenario, or a series of whole matches, headless
// and prints its figures.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/FlagRange.h"
#include "app/lab/LabOptions.h"
#include "app/lab/LabReport.h"
#include "app/lab/MatchLab.h"
#include "app/lab/ScenarioRun.h"
#include "app/lab/ScenarioTable.h"
#include "platform/core/Log.h"

namespace {

// Joins the names in table order for the unknown-scenario message: "a" and "b" give "a, b", and an
// empty table gives an empty string.
std::string knownNames() {
    std::string names;
    for (const bk::Scenario& s : bk::scenarioTable())
        names += (names.empty() ? "" : ", ") + std::string(s.name);
    return names;
}

} // namespace

// Returns 2 for arguments that can't be used, an unknown scenario or a replay that throws, and 1
// when checking the match options fails for another reason. Runs that get as far as their report
// return what finish() gives.
int main(int argc, char** argv) {
    bk::LabOptions opt;
    try {
        opt = bk::LabOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brawlkin-lab: %s\n", e.what());
        return 2;
    }
    // Flags the data files judge, before any engine or store opens; a bad
    // data file itself is no bad flag.
    try {
        if (opt.command == bk::LabOptions::Command::Matches) bk::MatchLab::checkOptions(opt);
    } catch (const bk::FlagRange::Error& e) {
        // Handlers are tried in order, so this one has to stay ahead of the general one for a bad
        // flag to give 2, not 1.
        std::fprintf(stderr, "brawlkin-lab: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brawlkin-lab: %s\n", e.what());
        return 1;
    }
    bk::setLogVerbose(opt.verbose);
    switch (opt.command) {
    case bk::LabOptions::Command::Help:
        std::fputs(bk::LabOptions::usage().c_str(), stdout);
        return 0;
    case bk::LabOptions::Command::List:
        for (const bk::Scenario& s : bk::scenarioTable())
            std::printf("%-16s %s\n", s.name, s.summary);
        return 0;
    case bk::LabOptions::Command::Matches: {
        bk::LabReport report(stdout);
        try {
            bk::MatchLab::run(opt, report);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "brawlkin-lab: %s\n", e.what());
            // An exception becomes a failure in the report instead of ending the program, so the
            // figures gathered before it still reach finish().
            report.fail(e.what());
        }
        return report.finish();
    }
    case bk::LabOptions::Command::Replay: {
        bk::LabReport report(stdout);
        try {
            bk::MatchLab::replay(opt.replayFile, report);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "brawlkin-lab: %s\n", e.what());
            // Unlike a match series, a replay that throws returns at once, without finishing its
            // report.
            return 2;
        }
        return report.finish();
    }
    case bk::LabOptions::Command::Scenario:
        // The one command that leaves the switch; the code below is its own.
        break;
    }

    const bk::Scenario* scenario = bk::findScenario(opt.scenario);
    if (!scenario) {
        std::fprintf(stderr, "brawlkin-lab: unknown scenario '%s' (known: %s)\n",
                     opt.scenario.c_str(), knownNames().c_str());
        return 2;
    }
    // Figures go to stdout; the engine's log lines stay on stderr.
    bk::LabReport report(stdout);
    try {
        // Built inside the try, so a failure while setting up is reported like one during the
        // scenario. The report is declared outside because the run uses it and must be gone before
        // finish() is called.
        bk::ScenarioRun run(opt, scenario->defaultSeconds, report);
        report.text("scenario", scenario->name);
        // Asked of the run, not the options, and printed before the scenario starts, so a run that
        // throws midway still shows its seed.
        report.count("seed", static_cast<long long>(run.seed()));
        scenario->run(run);
        if (!opt.framesDir.empty()) report.count("pictures", run.picturesWritten());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brawlkin-lab: %s\n", e.what());
        report.fail(e.what());
    }
    return report.finish();
}
