/*
 * Registers a callback that finds the current scene's holder each time it is asked, so one
 * registration serves scene after scene.
 */
#include "game/CointainerManager.h"

#include "fighter/FighterLinks.h"

namespace bk {

void CointainerManager::ProvideToFighters(Engine& engine) {
    FighterLinks::of(engine).setContainers([&engine] {
        SceneContainers out;
        // Without a holder the fighters get a set of empty handles.
        if (CointainerManager* c = GetInstance(engine)) {
            out.weaponContainer = c->weaponContainer;
            out.dismemberContainer = c->dismemberContainer;
            out.shellContainer = c->shellContainer;
            out.particleContainer = c->particleContainer;
            out.equipIndicator = c->equipIndicator;
            out.crossHair = c->crossHair;
            out.resetPos = c->resetPos;
            out.particlePoint = c->particlePoint;
        }
        return out;
    });
}

} // namespace bk
