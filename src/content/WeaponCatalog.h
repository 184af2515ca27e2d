#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace bk {

// The weapon numbers of assets/weapons.json. Loading checks every field and
// throws std::runtime_error naming the file and the first bad field, e.g.
// "weapons.json: weapons[2].mass: expected a number from 0.2 to 3, got 9".
//
// The file holds {"weapons": [weapon, ...]}. A weapon:
//   name          text, unique; the weapon object is named after it
//   shape         "club" | "sword" | "spear" | "axe" | "pistol" | "burst" |
//                 "blaster": how it is built and held
//   length        from the grip to the far end, m
//   mass          kg; light enough that a swing does not throw a fighter
//   colors        {"grip", "head"}: the handle and the striking end
//   attackForce   punch strength while held (the bare hand's is 0.3)
//   hitCount      damaging hits before the weapon is spent
//   hit           {"speed", "head", "body", "limb"}: least contact speed that
//                 hurts (m/s) and the damage by the part struck
//   blade?        true: a fast contact cuts the part instead of hurting it
//   pierce?       {"speed", "breakForce"}: pins itself into what it strikes
//                 at that speed; torn out by a pull of breakForce N, best
//                 below a fighter's weight: a held weapon pinned in another
//                 fighter would otherwise lift it off its feet
//   gun?          {"fire": "single" | "burst" | "continuous", "fireRate" s,
//                 "recoil", "hitForce" N·s, "shot": {"head", "body", "limb"},
//                 "duration"? s (continuous fire only)}
//   sounds        {"attack": group, "gun"?: group, "hitPlayer"?: clip,
//                 "hitObject"?: clip, "loop"?: clip}: names in the sound bank
// Colours as "#rrggbb". A field marked ? may be left out; any other field is
// an error, so a misspelt one is caught.
class WeaponCatalog {
public:
    enum class Shape { Club, Sword, Spear, Axe, Pistol, Burst, Blaster };
    enum class Fire { Single, Burst, Continuous };

    struct Damage {
        float head = 0, body = 0, limb = 0;
    };
    struct Gun {
        Fire fire = Fire::Single;
        float fireRate = 0.25f;
        float recoil = 10;
        float hitForce = 100;
        Damage shot;
        float duration = 4;
    };
    struct Sounds {
        std::string attack, gun, hitPlayer, hitObject, loop;
    };
    struct Weapon {
        std::string name;
        Shape shape = Shape::Club;
        float length = 0.8f;
        float mass = 1;
        Vec3 grip{0.4f}, head{0.6f};
        float attackForce = 0.3f;
        float hitCount = 3;
        float hitSpeed = 6;
        Damage hit;
        bool blade = false;
        bool pierce = false;
        float pierceSpeed = 25;
        float breakForce = 30000;
        bool gun = false;
        Gun shooting;
        Sounds sounds;
    };

    std::vector<Weapon> weapons;

    // The weapon of that name, or null.
    const Weapon* find(std::string_view name) const;

    // Parses JSON text; file names the source in error messages.
    static WeaponCatalog parse(std::string_view text, const std::string& file);
    static WeaponCatalog load(const std::string& path);
    // assets/weapons.json, loaded once.
    static const WeaponCatalog& assets();
};

} // namespace bk
