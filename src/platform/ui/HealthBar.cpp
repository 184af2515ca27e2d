/*
 * Keeps a value and a slower trailing copy of it, and draws both as fractions of the maximum.
 * initialise must come first: until then updateValue changes no value and onFrame returns early.
 */
#include "platform/ui/HealthBar.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace bk {

void HealthBar::initialise(float maxValue) {
    initialised_ = true;
    // Kept at 0 or above because std::clamp in updateValue needs an upper bound no lower than its
    // 0.
    max_ = std::max(0.0f, maxValue);
    value_ = trail_ = max_;
    sinceHit_ = 0;
}

void HealthBar::updateValue(float v) {
    if (!initialised_) {
        logWarning("health bar \"" + object().name +
                   "\" was updated before it was given a maximum");
        return;
    }
    float nv = std::clamp(v, 0.0f, max_);
    // A further drop restarts the pause.
    if (nv < value_) sinceHit_ = 0;
    value_ = nv;
    if (trail_ < value_) trail_ = value_; // healing shows at once
}

void HealthBar::onFrame() {
    if (!initialised_ || trail_ <= value_) return;
    float dt = engine().time.deltaTime();
    sinceHit_ += dt;
    if (sinceHit_ < trailDelay) return;
    // With max_ 100, trailSpeed 0.8 and dt 0.1 the trail falls by 8, but not past value_.
    trail_ = std::max(value_, trail_ - trailSpeed * max_ * dt);
}

void HealthBar::draw(Layer2D& layer, float alpha, float scale) {
    const Rect& r = screenRect();
    layer.rect(r, withAlpha(backColor, alpha));
    if (max_ > 0) {
        float pad = 3 * scale;
        Rect inner{r.x + pad, r.y + pad, r.w - 2 * pad, r.h - 2 * pad};
        Rect trail = inner, fill = inner;
        trail.w *= trail_ / max_;
        fill.w *= value_ / max_;
        layer.rect(trail, withAlpha(trailColor, alpha));
        layer.rect(fill, withAlpha(fillColor, alpha));
    }
    layer.rectOutline(r, withAlpha({0, 0, 0, 0.9f}, alpha), 2 * scale);
}

} // namespace bk
