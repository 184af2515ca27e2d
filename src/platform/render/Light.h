#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bk {

// The sun: a directional light shining along its object's +z.
class Light : public Component {
public:
    Vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 1.0f;
    bool shadows = true;
    // 1 is a black shadow, 0 none.
    float shadowStrength = 0.85f;
    // Shadows are drawn this far from the camera (metres).
    float shadowDistance = 40.0f;

    Vec3 direction() const;
};

} // namespace bk
