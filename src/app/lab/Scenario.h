#pragma once

namespace bk {

class ScenarioRun;

// A named lab run. Its function builds what it needs in the run's engine,
// advances it with run.advance(), and writes figures and checks to run.report().
struct Scenario {
    const char* name;
    const char* summary;
    double defaultSeconds;
    void (*run)(ScenarioRun& run);
    // The scenario's own flags, each taking a value, space separated ("impulse dir").
    const char* flags = nullptr;
    // Its switches, given alone (--gun, read as 1) or with 0 or 1 after them.
    const char* switches = nullptr;
};

} // namespace bk
