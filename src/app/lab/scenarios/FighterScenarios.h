#pragma once

namespace bk {

class ScenarioRun;

// The fighter's body on flat ground, each scenario printing what a player
// would see: whether it stays up, how far it sways and how soon it stands again.
void runStandScenario(ScenarioRun& run);
void runShoveScenario(ScenarioRun& run);
void runKnockoutScenario(ScenarioRun& run);
void runDropScenario(ScenarioRun& run);
void runLimpScenario(ScenarioRun& run);
// The jump input raised for a tap: how high the pelvis rises, and how soon
// after landing the fighter is balanced again.
void runJumpScenario(ScenarioRun& run);
void runPosesScenario(ScenarioRun& run);

} // namespace bk
