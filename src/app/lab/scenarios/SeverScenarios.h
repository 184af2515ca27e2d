#pragma once

namespace bk {

class ScenarioRun;

// A standing fighter loses the parts named by --part (the rig's names, such
// as Hand_Left; several joined by commas): whether it lives and can move,
// how many pieces came off and whether each holds together, which joints are
// limp.
void runSeverScenario(ScenarioRun& run);
// The player's fighter walks off the first level's edge and is put back:
// whether it was reset, and how soon it stands balanced again.
void runFallOffScenario(ScenarioRun& run);
// Slow motion on the player's fighter, toggled by its input or, with
// --no-input, whenever it stands without input: the time scale and the
// camera's field of view after 1 s.
void runSlowmoScenario(ScenarioRun& run);

} // namespace bk
