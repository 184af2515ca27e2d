#pragma once
#include <string_view>
#include <vector>

#include "app/lab/ScenarioFlag.h"

namespace bk {

class ScenarioRun;
struct LabOptions;

// A named lab run. Its function builds what it needs in the run's engine,
// advances it with run.advance(), and writes figures and checks to run.report().
struct Scenario {
    const char* name;
    const char* summary;
    double defaultSeconds;
    void (*run)(ScenarioRun& run);
    // The scenario's own flags and switches with the values they take.
    std::vector<ScenarioFlag> flags = {};
    // Rules between its flags, checked with the command line; throws
    // std::invalid_argument with one line. Null when there are none.
    void (*checkFlags)(const LabOptions& options) = nullptr;

    // The flag of that name (without the dashes), or null.
    const ScenarioFlag* flag(std::string_view flagName) const {
        for (const ScenarioFlag& f : flags)
            if (flagName == f.name) return &f;
        return nullptr;
    }
};

} // namespace bk
