/*
 * Draws a text, and optionally its shadow, at the edge or centre of its rectangle that the
 * alignment names.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace bk {

void Text::draw(Layer2D& layer, float alpha, float scale) {
    if (text.empty()) return;
    const Rect& r = screenRect();
    // At scale 1.5, a 32 unit font on an object with local y scale 2 is 96 pixels.
    float px = fontSize * scale * transform().localScale().y;
    float height = layer.textHeight(text, px);
    float x = align == TextAlign::Left
                  ? r.x
                  : (align == TextAlign::Center ? r.x + r.w * 0.5f : r.x + r.w);
    float y = verticalCenter ? r.y + (r.h - height) * 0.5f : r.y;
    if (shadow) {
        float d = std::max(1.0f, 2.0f * scale);
        layer.text({x + d, y + d}, text, px, withAlpha({0, 0, 0, 0.55f}, alpha * color.a), align);
    }
    layer.text({x, y}, text, px, withAlpha(color, alpha), align);
}

} // namespace bk
