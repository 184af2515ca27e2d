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
}

} // namespace bk
