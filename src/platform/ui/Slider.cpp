/*
 * Turns a horizontal pointer position into a value between two limits and draws the bar, its fill
 * and the handle from it. Dragging goes through setValue, so it shares the clamping, rounding and
 * listener calls with code that sets a value.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace bk {

float Slider::clampValue(float v) const {
    // std::clamp needs its limits in order, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
}

void Slider::setValue(float v) {
    float c = clampValue(v);
    if (c == value_) return;
    value_ = c;
    // Looping over a copy lets a listener change onValueChanged during the calls.
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) fn(value_);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed ones work: 7.5 between 10 and 0 gives 0.25.
    return maxValue == minValue ? 0 : clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::pointerDrag(const Vec2& p) {
    if (!interactable || !interactableInTree()) return;
    const Rect& r = screenRect();
    if (r.w <= 0) return;
    setValue(minValue + clamp01((p.x - r.x) / r.w) * (maxValue - minValue));
}

void Slider::draw(Layer2D& layer, float alpha, float scale) {
    const Rect& r = screenRect();
    float barH = std::max(4.0f, r.h * 0.35f);
    Rect bar{r.x, r.y + (r.h - barH) * 0.5f, r.w, barH};
    layer.rect(bar, withAlpha(backColor, alpha));
    Rect fill = bar;
    fill.w *= normalizedValue();
    layer.rect(fill, withAlpha(fillColor, alpha));
    float radius = std::max(6.0f, r.h * 0.5f);
    layer.circle({r.x + r.w * normalizedValue(), r.y + r.h * 0.5f}, radius,
                 withAlpha(handleColor, alpha));
    (void)scale;
}

} // namespace bk
