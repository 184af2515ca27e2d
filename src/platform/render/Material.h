#pragma once
#include "platform/core/Math.h"

namespace bk {

// How a surface looks: a flat colour under the light. Colours are authored in
// sRGB (as a colour picker shows them), alpha below 1 is see-through.
struct Material {
    Vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    // Strength of the sun's highlight, 0 for matte.
    float specular = 0.15f;
    // Unlit surfaces show their colour as is (markers, effects).
    bool unlit = false;

    static Material ofColor(const Vec3& rgb, float specular = 0.15f) {
        return {Vec4(rgb, 1.0f), specular, false};
    }
};

} // namespace bk
