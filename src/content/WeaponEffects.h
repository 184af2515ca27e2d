#pragma once
#include "platform/scene/Engine.h"

namespace bk {

// The effects the weapon templates and the fighters' guns link: short bursts
// that remove themselves when done.
class WeaponEffects {
public:
    // The flash at a gun's muzzle.
    static Template muzzleFlash();
    // A shot or blow landing on a fighter.
    static Template hitPlayer();
    // A shot landing on anything else: sparks.
    static Template hitObject();
    // A head shot that leaves the fighter alive.
    static Template headShot();
    // A weapon pinned into a fighter, or into a prop.
    static Template piercePlayer();
    static Template pierceObject();
    // The puff where a dropped or spent weapon goes.
    static Template destroyed();
    // The reset flash of a weapon put back from out of the world.
    static Template reset();
};

} // namespace bk
