#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class BK_WeaponHolder;

// The fighter's weapons. Only the flags the body, the inputs and the strikes
// read are here so far, and the hand holders a punch strikes with; picking up,
// swinging and shooting come with the weapons.
class BK_Weapons : public Component {
public:
    // The holders of the left and right hand: what a punch with that hand pushes.
    Handle<BK_WeaponHolder> equipLeft;
    Handle<BK_WeaponHolder> equipRight;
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
