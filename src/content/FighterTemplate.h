#pragma once
#include <cstdint>
#include <string_view>

#include "content/FighterCatalog.h"
#include "platform/scene/Engine.h"

namespace bk {

class Camera;

// Builds a fighter's object template in code from the rig and a look of
// assets/fighters.json. The top object carries the fighter's components and
// the hub that links them; its child "Player_Container" holds the twelve part
// objects, "Player_Container/Root" carrying the root joint to the world.
//
// The fighter is built standing on its top object's origin, facing its +z,
// every joint at rest with an identity frame except the arms: their frame is
// x right, y forward, z down the arm, so that the targets the moves write
// swing the arm about the shoulder (x), raise it sideways (y) and turn it (z).
class FighterTemplate {
public:
    static constexpr const char* kContainer = "Player_Container";
    static constexpr const char* kRoot = "Root";

    // Names the game's layers, among them those fighters and ground use
    // (defineGameLayers).
    static void defineLayers(Engine& engine);
    // The layers a fighter stands on.
    static std::uint32_t groundMask(Engine& engine);
    // Sets up a world for fighters to stand in: each tree of joints solved
    // exactly, so that a body holds together as a chain and a strike is shared
    // along it, contacts on it weighing the whole chain; eight substeps, so
    // that a limb whipped round by a strike still follows its joints (a fist
    // spins at up to 200 rad/s, the solver's turn guard); and 10 solver
    // iterations, which the exact solve holds a body with; overlaps pushed
    // apart without adding speed, so that a fighter running into another's
    // raised knee is not thrown into the air. Building a fighter does this to
    // its world.
    static void configureWorld(Engine& engine);

    // Who steers the fighter. The player's fighter pushes itself along its
    // move direction (acceleration mode) with the camera offset negative, so
    // that the stick pushed right moves it right on screen and it faces the way
    // it walks; an opponent pushes itself against its move direction (velocity
    // mode), which is how its close-in step walks it forward.
    enum class Role { Player, Opponent };

    static Template make(const FighterCatalog::Rig& rig, const FighterCatalog::Look& look,
                         Role role = Role::Player);
    // A look of assets/fighters.json by name (the first one for an empty name);
    // throws std::runtime_error when there is no such fighter.
    static Template make(std::string_view name = {}, Role role = Role::Player);

    // Places a scene's camera for the player's follow camera, which starts from
    // it and keeps its rotation: in front of the fight (+z) looking back along
    // -z, so that the screen's right is world -x, at x. Its height is kept above
    // the fighter's root as it follows. Its view is the wide one that slow
    // motion eases back to, and the follow camera stands as close in as that
    // view needs to show the fighters large.
    static void placeFollowCamera(Camera& camera, float x);
};

} // namespace bk
