#pragma once
#include <cstddef>

namespace bk {

class Engine;
class Scene;
class SceneObject;
class BK_Dependencies;

// Two fighters on a level, face to face: the player's, steered by the
// on-screen stick "Movement" (or the autopilot), and an opponent that closes
// in. The follow camera tracks the player and pulls back as they separate.
// What the game opens until the match scene exists.
class DuelScene {
public:
    static constexpr const char* kSceneName = "Duel";
    static constexpr int kBuildIndex = 3;
    // In place of a level: a wide flat floor, for measuring the walk.
    static constexpr std::size_t kOpenGround = static_cast<std::size_t>(-1);

    struct Fighters {
        BK_Dependencies* player = nullptr;
        BK_Dependencies* opponent = nullptr;
    };

    // Registers the duel on the given level of assets/levels.json.
    static void registerScene(Engine& engine, std::size_t level = 0, bool autopilot = false);
    static Fighters build(Scene& scene, std::size_t level, bool autopilot);
    // The two fighters of the loaded duel.
    static Fighters find(Engine& engine);
    // For measuring the player's walk: the opponent taken out of play,
    // inactive at a far corner of the open ground, out of every path and
    // beyond head tracking, and neither fighter tracking the other. The
    // follow camera keeps the opponent, so it stands back as far as it does
    // in a match with the fighters far apart.
    static void putOpponentAside(const Fighters& f);
};

} // namespace bk
