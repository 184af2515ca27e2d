#pragma once

namespace bk {

class ScenarioRun;
struct LabOptions;

// How far away --distance may place the opponent, m: past striking distance,
// short of the stage's edge; with --gun, also short of the gun's distance.
constexpr double kApproachDistanceLeast = 2.1;
constexpr double kApproachDistanceMost = 9.5;

// The player's fighter alone on open ground, steered by the stick (--stick
// x,y; --run for the run key): speed against the promised one, facing, and
// which way it goes on screen.
void runWalkScenario(ScenarioRun& run);
// The same walk with the stick turned through 180 degrees: how soon the
// fighter faces the new way.
void runTurnScenario(ScenarioRun& run);
// The duel with the autopilot on the player's stick: the two close in and
// strike; distances, strikes raised, who stays up. With --distance D the
// opponent is placed D m from a player's fighter that stands, and closes in;
// with --gun it is marked holding a gun and backs away.
void runApproachScenario(ScenarioRun& run);
// Throws std::invalid_argument with one line when --distance is too far for --gun.
void checkApproachFlags(const LabOptions& options);

} // namespace bk
