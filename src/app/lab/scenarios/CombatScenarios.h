#pragma once

namespace bk {

class ScenarioRun;

// Two fighters face to face 1.2 m apart; one throws a full left punch at the
// other's head: contact speed, damage, reaction.
void runPunchScenario(ScenarioRun& run);
// The same with a left kick.
void runKickScenario(ScenarioRun& run);
// Two opponents fight each other on open ground: hits, contact speeds,
// knock-outs, hit points, whether the bodies stay sound.
void runDuelScenario(ScenarioRun& run);
// One fighter reaches with both arms and takes hold of the other: how long
// it holds and how high it lifts.
void runGrabScenario(ScenarioRun& run);

} // namespace bk
