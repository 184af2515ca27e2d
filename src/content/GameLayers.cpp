/*
 * Binds each layer name to its fixed index in the engine's table, which is what lets masks be
 * built from names such as "Ground".
 */
#include "content/GameLayers.h"

#include "platform/scene/Engine.h"

namespace bk {

void defineGameLayers(Engine& engine) {
    Layers& layers = engine.layers;
    layers.define(GameLayers::kDefault, "Default");
    layers.define(GameLayers::kGround, "Ground");
    layers.define(GameLayers::kBrawlkin, "Brawlkin");
    layers.define(GameLayers::kBrawlkinOther, "Brawlkin (Other)");
    layers.define(GameLayers::kObjects, "Objects");
    layers.define(GameLayers::kShells, "Shells");
}

} // namespace bk
