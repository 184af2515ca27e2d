#pragma once

namespace bk {

class BK_Player;
class SceneObject;

// Which of a fighter's parts an object is, as weapons price their hits.
enum class StruckPart {
    None,      // not one of the fighter's twelve parts
    Head,      // the head
    Body,      // the root, lower body or upper body
    Limb,      // an arm or a leg
    Extremity, // a hand or a foot
};

StruckPart struckPart(const BK_Player& fighter, const SceneObject& o);

} // namespace bk
