/*
 * Draws a widget's rectangle cropped to its fill, with a border around the full rectangle.
 */
#include "platform/ui/Image.h"

namespace bk {

void Image::draw(Layer2D& layer, float alpha, float scale) {
    Rect r = screenRect();
    float f = clamp01(fillAmount);
    if (f <= 0) return;
    // The texture is cropped by the same fraction as the width, so a partial fill is not squeezed.
    Rect uv{0, 0, f, 1};
    r.w *= f;
    Vec4 c = withAlpha(color, alpha);
    if (texture)
        layer.image(r, texture, c, uv);
    else
        layer.rect(r, c);
    if (outline > 0)
        layer.rectOutline(
            screenRect(),
            withAlpha({color.r * 0.4f, color.g * 0.4f, color.b * 0.4f, color.a}, alpha),
            outline * scale);
}

} // namespace bk
