#pragma once
#include <string_view>
#include <vector>

#include "content/WeaponCatalog.h"
#include "platform/scene/Engine.h"

namespace bk {

// Builds the weapon objects of assets/weapons.json. A weapon's frame is the
// frame of the hand that holds it (the pick-up puts it at the hand's pose):
// the grip at the origin, melee weapons pointing forward and a little down
// out of the fist, guns along the forearm so that an aimed arm aims them.
// At rest a weapon lies on its handle colliders; held, only its striking
// colliders, and only while a swing is wound up.
class WeaponTemplate {
public:
    static Template make(const WeaponCatalog::Weapon& w);
    // The weapon of assets/weapons.json with that name; throws
    // std::runtime_error naming the file when there is none.
    static Template make(std::string_view name);
    // Every weapon of assets/weapons.json, in the file's order.
    static std::vector<Template> all();
    // A spent cartridge case, thrown out of a gun.
    static Template shell();
};

} // namespace bk
