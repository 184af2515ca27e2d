#pragma once
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

class ParticleEmitter;

// The particle effects a fighter's template links: short bursts that remove
// themselves, and the stars that circle a knocked-out head.
class FighterEffects {
public:
    // Dust and sweat where a part was struck.
    static Template impact();
    // The spark of the striker's blow, beside the impact.
    static Template hit();
    // A flash at the head on a knock-out.
    static Template knockOut();
    // Stars spinning over the head; they live until the state removes them.
    static Template stars();
    // A stain where a drop of blood landed; it shrinks away after a while.
    static Template stain();
    // Drops of blood that leave stains where they land (an effect's child,
    // or a wound's bleeding).
    static void addBlood(SceneObject& o, int burst, float seconds);
    // A puff of dust kicked up by a foot.
    static Template footDust();
    // A one-off burst of count particles from a sphere of that radius that
    // removes its object when the last has gone; the effects above (and the
    // weapons') are built on it.
    static ParticleEmitter& burst(SceneObject& o, int count, float radius = 0.05f);
};

} // namespace bk
