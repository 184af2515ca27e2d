#pragma once

namespace bk {

class SceneObject;

// What a fighter's template adds for its weapons: the weapons' links, the
// aim trackers the gun arms follow, the muzzle flash.
class FighterArmory {
public:
    // On a fighter whose parts and hand holders are built.
    static void equip(SceneObject& top);
};

} // namespace bk
