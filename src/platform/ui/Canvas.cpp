/*
 * Turns a screen size into one canvas scale, blending the width and height ratios as logarithms.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

namespace bk {

float Canvas::scaleFor(const Vec2& screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1;
    float lw = std::log2(screen.x / referenceResolution.x);
    // Twice the width and half the height give 1 and -1, which cancel to scale 1 at an even blend.
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

} // namespace bk
