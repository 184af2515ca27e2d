#include "content/GameLayers.h"

#include "platform/scene/Layers.h"

namespace bk {

void defineGameLayers() {
    Layers::define(GameLayers::kDefault, "Default");
    Layers::define(GameLayers::kGround, "Ground");
    Layers::define(GameLayers::kBrawlkin, "Brawlkin");
    Layers::define(GameLayers::kBrawlkinOther, "Brawlkin (Other)");
    Layers::define(GameLayers::kObjects, "Objects");
    Layers::define(GameLayers::kShells, "Shells");
}

} // namespace bk
