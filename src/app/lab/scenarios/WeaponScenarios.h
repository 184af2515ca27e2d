#pragma once

namespace bk {

class ScenarioRun;

// An opponent walks toward its target past a loose weapon and picks it up.
void runEquipScenario(ScenarioRun& run);
// A fighter holding a sword swings it at the other's raised arms.
void runSwingScenario(ScenarioRun& run);
// A loose spear thrown into a fighter and into a crate, pinned, then torn out.
void runPierceScenario(ScenarioRun& run);
// A pistol held on an opponent for 3 s.
void runShootScenario(ScenarioRun& run);

} // namespace bk
