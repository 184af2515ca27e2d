#include "platform/ui/Reticle.h"

#include <algorithm>

#include "platform/render/Layer2D.h"

namespace bk {

void Reticle::draw(Layer2D& layer, float alpha, float scale) {
    const Rect& r = screenRect();
    const float radius = 0.5f * std::min(r.w, r.h);
    if (radius <= 0) return;
    const Vec2 mid{r.x + 0.5f * r.w, r.y + 0.5f * r.h};
    const Vec4 c = withAlpha(color, alpha);
    const float t = thickness * scale;
    layer.ring(mid, 0.6f * radius, t, c);
    // Ticks from the rim in to a third of the way, on both screen axes.
    const Vec2 axes[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const Vec2& a : axes) layer.line(mid + a * radius, mid + a * (0.35f * radius), c, t);
}

} // namespace bk
