#pragma once

namespace bk {

class Engine;
class Scene;
class GameManager;

// The match scene (build index 2), built in code: the game manager with its
// lists and spawn points, the container holder with its parents and points,
// the main camera, and the interface the match writes to — the stick, the
// stage text, both hit-point bars, the win and lose screens and the
// no-video notice (a strip in the reward button's place), the scene changer
// and the advertising manager. The level is chosen and created at match
// start; its own spawn and reset points move the scene's.
//
// Interface objects by name (tests press them): Canvas/Movement,
// Canvas/StageText, Canvas/PlayerHealth, Canvas/EnemyHealth,
// Canvas/WinScreen/{ObtainedCoin, NextButton, RewardButton, WinMenuButton},
// Canvas/LoseScreen/{RetryButton, LoseMenuButton}, Canvas/FailedNotice/CloseButton.
class MatchScene {
public:
    static constexpr const char* kSceneName = "Match";
    static constexpr int kBuildIndex = 2;

    // With autopilot, the autopilot plays the player's stick.
    static void registerScene(Engine& engine, bool autopilot = false);
    static GameManager& build(Scene& scene, bool autopilot);
};

} // namespace bk
