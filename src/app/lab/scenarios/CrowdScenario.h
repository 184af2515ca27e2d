#pragma once

namespace bk {

class ScenarioRun;

// --fighters N fighters brawling in pairs on one large floor: the wall time
// of a whole frame (fixed step included), median and 99th percentile, per
// fighter, and whether the game keeps up with real time.
void runCrowdScenario(ScenarioRun& run);

} // namespace bk
