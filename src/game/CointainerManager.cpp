#include "game/CointainerManager.h"

#include "fighter/FighterLinks.h"

namespace bk {

void CointainerManager::ProvideToFighters() {
    FighterLinks::setContainers([] {
        SceneContainers out;
        if (CointainerManager* c = GetInstance()) {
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
