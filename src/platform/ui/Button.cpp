#include "platform/ui/Button.h"

namespace bk {

void Button::click() {
    if (!interactable || !interactableInTree()) return;
    // Handlers may change the list (a screen rebinding its buttons).
    auto handlers = onClick;
    for (auto& fn : handlers)
        if (fn) fn();
}

void Button::pointerUp(const Vec2&, bool inside) {
    bool was = pressed_;
    pressed_ = false;
    if (was && inside) click();
}

void Button::draw(Layer2D& layer, float alpha, float scale) {
    Vec4 saved = color;
    if (!interactable || !interactableInTree())
        color = color * disabledTint;
    else if (pressed_)
        color = color * pressedTint;
    Image::draw(layer, alpha, scale);
    color = saved;
    if (focused_) {
        // Outside the button's own outline, wide enough to read at a glance.
        float gap = 5 * scale, width = 4 * scale;
        const Rect& r = screenRect();
        layer.rectOutline({r.x - gap - width, r.y - gap - width, r.w + 2 * (gap + width),
                           r.h + 2 * (gap + width)},
                          withAlpha(focusColor, alpha), width);
    }
}

} // namespace bk
