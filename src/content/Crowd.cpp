/*
 * Lays one collider floor and fills a square grid of cells on it with pairs of fighters, row by
 * row. The grid's side comes from pairsPerRow(), which floorWidth() uses too, so floor and grid
 * grow together. Fighters are made in order, and each odd-numbered one is introduced to the one
 * just before it.
 */
#include "content/Crowd.h"

#include <cmath>

#include "content/FighterCatalog.h"
#include "content/FighterTemplate.h"
#include "content/GameLayers.h"
#include "fighter/body/BK_Camera.h"
#include "fighter/body/BK_Dependencies.h"
#include "fighter/control/BK_Inputs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

// The smallest square that holds the pairs, an odd fighter taking a cell of its own: 10 fighters
// make 5 pairs and a side of 3. Zero fighters still give 1.
int pairsPerRow(int fighters) {
    int pairs = (fighters + 1) / 2;
    int side = 1;
    while (side * side < pairs) ++side;
    return side;
}

} // namespace

float Crowd::floorWidth(int fighters) {
    // A margin of two pair spacings round the grid, for fights that drift.
    return (pairsPerRow(fighters) + 4) * kPairSpacing;
}

std::vector<BK_Dependencies*> Crowd::build(Engine& engine, int fighters) {
    defineGameLayers(engine);
    const float width = floorWidth(fighters);
    SceneObject& floor = engine.createObject("Crowd Floor");
    floor.layer = GameLayers::kGround;
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {width, 1, width};

    const FighterCatalog& c = FighterCatalog::assets();
    const int side = pairsPerRow(fighters);
    // Centres the grid on the origin: a side of 3 puts the cells at -8, 0 and 8.
    const float origin = -0.5f * (side - 1) * kPairSpacing;
    std::vector<BK_Dependencies*> out;
    for (int i = 0; i < fighters; ++i) {
        const int pair = i / 2;
        const Vec3 centre{origin + (pair % side) * kPairSpacing, 0,
                          origin + (pair / side) * kPairSpacing};
        // Even fighters stand on the -x side. Fighter 5 is in pair 2, centred at (8, 0, -8), and
        // stands at x = 9.5.
        const float along = i % 2 ? 0.5f * kPairGap : -0.5f * kPairGap;
        SceneObject& top = engine.instantiate(
            FighterTemplate::make(c.rig, c.fighters[std::size_t(i) % c.fighters.size()],
                                  FighterTemplate::Role::Opponent),
            centre + Vec3(along, 0, 0), kIdentity);
        top.name = "Crowd Fighter " + std::to_string(i);
        BK_Dependencies& d = *top.getComponent<BK_Dependencies>();
        d.playerCamera->setEnabled(false);
        d.inputs->simpleAI = true;
        out.push_back(&d);
        if (i % 2) trackEachOther(*out[std::size_t(i) - 1], d);
    }
    return out;
}

} // namespace bk
