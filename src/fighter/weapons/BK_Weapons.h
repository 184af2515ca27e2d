#pragma once
#include "platform/scene/Component.h"

namespace bk {

// The fighter's weapons. Only the flags the body and the inputs read are
// here so far; picking up, swinging and shooting come with the weapons.
class BK_Weapons : public Component {
public:
    // The hand holds a weapon.
    bool weaponAssignedLeft = false;
    bool weaponAssignedRight = false;
    // A gun was picked up or aimed; every drop clears it.
    bool isGun = false;
    // A pick-up attempt is scheduled (the inputs own it; it lives here).
    bool simpleAIWeaponCheck = false;
    // The hand is aiming a gun; the body leaves that arm alone.
    bool shootingLeft = false;
    bool shootingRight = false;
};

} // namespace bk
