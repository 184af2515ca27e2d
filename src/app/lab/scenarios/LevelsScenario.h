#pragma once

namespace bk {

class ScenarioRun;

// Builds each level of assets/levels.json in turn and checks what a match
// needs of it: both spawns and the reset point on solid ground, the spawns
// far enough apart, boxes dropped on the spawns coming to rest on the floor,
// the loose props staying on the level, and a box pushed over the edge
// falling below the kill height. The run's seconds are per level.
void runLevelsScenario(ScenarioRun& run);

} // namespace bk
