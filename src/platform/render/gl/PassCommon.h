#pragma once
// What the renderer's passes share. Included only by render sources.
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace bk {

// Colours are given in sRGB and lit in linear space.
inline Vec3 toLinear(const Vec3& c) {
    return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f));
}
inline Vec4 toLinear(const Vec4& c) {
    return {toLinear(Vec3(c)), c.a};
}

inline void countDraw(RenderStats& stats, long triangles) {
    ++stats.drawCalls;
    stats.triangles += triangles;
}

} // namespace bk
