#pragma once

namespace bk {

class ScenarioRun;

// Drops the test arena's props and lets them settle: resting heights, the
// deepest overlap seen, and whether everything came to rest.
void runPropsScenario(ScenarioRun& run);

} // namespace bk
