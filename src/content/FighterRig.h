#pragma once
#include "content/FighterCatalog.h"

namespace bk {

class BK_Player;
class RigidBody;
class SceneObject;

// The fighter's body: its twelve parts (shapes, masses, joints and what is
// drawn of them) and the two toe caps, built under the fighter's container
// and entered into its part registry. The template adds the components that
// make it fight.
class FighterRig {
public:
    struct Parts {
        SceneObject* root;   // the pelvis
        RigidBody* leftShoe; // the toe caps a kick throws
        RigidBody* rightShoe;
        float pelvisHeight, neckHeight; // m over the fighter's feet, as built
    };

    // Builds in this order: root, lower and upper body, head, arms, legs, toe
    // caps (the engine runs their hooks in that order).
    static Parts build(SceneObject& container, int layer, const FighterCatalog::Rig& rig,
                       const FighterCatalog::Look& look, BK_Player& player);
};

} // namespace bk
