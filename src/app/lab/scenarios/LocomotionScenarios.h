#pragma once

namespace bk {

class ScenarioRun;

// The player's fighter steered by the stick on a level: speed, heading,
// facing and which way it goes on screen.
void runWalkScenario(ScenarioRun& run);
// The duel with the autopilot on the player's stick: the two close in and
// strike; distances, strikes raised, who stays up.
void runApproachScenario(ScenarioRun& run);

} // namespace bk
