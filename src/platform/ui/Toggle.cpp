/*
 * Holds an on/off state, tells listeners of its changes and lets a group switch the other toggles
 * off. A toggle joins its group when enabled and leaves when disabled, so a group set later is not
 * joined until the next enabling.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace bk {

void Toggle::notify() {
    auto listeners = onValueChanged;
    for (auto& fn : listeners)
        if (fn) fn(isOn_);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    ToggleGroup* g = group.get();
    // A group that must keep one on refuses to switch off its active toggle.
    if (!on && g && !g->allowSwitchOff && g->activeToggle() == this) return;
    isOn_ = on;
    // The others go off and tell their listeners before this toggle tells its own.
    if (g && on) g->toggleChanged(*this);
    notify();
}

void Toggle::onEnable() {
    if (ToggleGroup* g = group.get()) g->add(*this);
}

void Toggle::onDisable() {
    if (ToggleGroup* g = group.get()) g->remove(*this);
}

void Toggle::pointerUp(const Vec2&, bool inside) {
    if (inside && interactable && interactableInTree()) setIsOn(!isOn_);
}

void Toggle::draw(Layer2D& layer, float alpha, float scale) {
    Image::draw(layer, alpha, scale);
    if (isOn_) {
        Rect r = screenRect();
        float inset = std::min(r.w, r.h) * 0.2f;
        layer.rect({r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset},
                   withAlpha(onColor, alpha));
    }
}

void ToggleGroup::add(Toggle& t) {
    for (auto& h : toggles_)
        if (h.get() == &t) return;
    toggles_.emplace_back(&t);
}

void ToggleGroup::remove(Toggle& t) {
    // Handles whose toggle no longer exists are dropped along the way.
    std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return !h || h.get() == &t; });
}

void ToggleGroup::toggleChanged(Toggle& changed) {
    for (auto& h : toggles_)
        if (Toggle* t = h.get(); t && t != &changed && t->isOn_) {
            // Written directly because setIsOn could refuse: t may be the first toggle that
            // activeToggle finds on.
            t->isOn_ = false;
            t->notify();
        }
}

Toggle* ToggleGroup::activeToggle() const {
    for (auto& h : toggles_)
        if (Toggle* t = h.get(); t && t->isOn_) return t;
    return nullptr;
}

} // namespace bk
