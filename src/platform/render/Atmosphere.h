#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

// The scene's sky, ambient light and fog. Colours in sRGB. A scene without
// one is drawn with these defaults.
class Atmosphere : public Component {
public:
    Vec3 skyZenith{0.32f, 0.55f, 0.86f};
    Vec3 skyHorizon{0.80f, 0.88f, 0.95f};
    Vec3 groundColor{0.55f, 0.55f, 0.52f};
    // Hemisphere ambient: surfaces facing up get sky, facing down get ground.
    Vec3 ambientSky{0.55f, 0.62f, 0.75f};
    Vec3 ambientGround{0.35f, 0.32f, 0.28f};
    float ambientIntensity = 0.55f;
    // Fog fades to the horizon colour: nothing before fogStart, then
    // exponential-squared with fogDensity per metre.
    float fogStart = 12.0f;
    float fogDensity = 0.018f;
};

} // namespace bk
