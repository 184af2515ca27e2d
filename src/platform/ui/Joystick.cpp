#include "platform/ui/Joystick.h"

#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace bk {

namespace {
// An engine's enabled joysticks by name, and the names already told missing.
struct Registry {
    std::map<std::string, Handle<Joystick>, std::less<>> sticks;
    std::set<std::string, std::less<>> reported;
};
Registry& registry(Engine& engine) {
    return engine.state<Registry>();
}

Joystick* lookup(Engine& engine, std::string_view name) {
    if (Joystick* j = Joystick::find(engine, name)) return j;
    // Once per name, or the log would fill at the frame rate.
    if (registry(engine).reported.insert(std::string(name)).second)
        logWarning("joystick: \"" + std::string(name) + "\" is not in the scene: its axes read 0");
    return nullptr;
}
} // namespace

Joystick* Joystick::find(Engine& engine, std::string_view name) {
    auto& sticks = registry(engine).sticks;
    auto it = sticks.find(name);
    return it == sticks.end() ? nullptr : it->second.get();
}

float Joystick::Horizontal(Engine& engine, std::string_view name) {
    Joystick* j = lookup(engine, name);
    return j ? j->horizontal() : 0.0f;
}

float Joystick::Vertical(Engine& engine, std::string_view name) {
    Joystick* j = lookup(engine, name);
    return j ? j->vertical() : 0.0f;
}

void Joystick::onEnable() {
    Registry& r = registry(engine());
    r.sticks[joystickName] = Handle<Joystick>(this);
    r.reported.erase(joystickName);
}

void Joystick::onDisable() {
    auto& sticks = registry(engine()).sticks;
    auto it = sticks.find(joystickName);
    if (it != sticks.end() && it->second.get() == this) sticks.erase(it);
    touchStart_.reset();
}

Vec2 Joystick::applyDeadZone(Vec2 raw) const {
    float len = glm::length(raw);
    if (len > 1) {
        raw /= len;
        len = 1;
    }
    if (len <= deadZone || len <= 0) return Vec2(0);
    float scaled = (len - deadZone) / (1 - deadZone);
    return raw / len * scaled;
}

Vec2 Joystick::value() const {
    if (!isActiveAndEnabled()) return Vec2(0);
    if (held_) return *held_;
    if (touchStart_) {
        Vec2 d = (touch_ - *touchStart_) / (handleRange * lastScale_);
        return applyDeadZone({d.x, -d.y}); // screen y grows downward
    }
    // A stick at rest reads a little off centre; only past the dead zone does
    // it take over, so the keys still work with a pad lying on the desk.
    if (Vec2 pad = applyDeadZone(pad_); pad != Vec2(0)) return pad;
    if (driven_) return applyDeadZone(*driven_);
    return applyDeadZone(keyboard_);
}

void Joystick::pointerDown(const Vec2& p) {
    touchStart_ = p;
    touch_ = p;
}

void Joystick::pointerDrag(const Vec2& p) {
    touch_ = p;
}

void Joystick::pointerUp(const Vec2&, bool) {
    touchStart_.reset();
}

Vec2 Joystick::baseCentre() const {
    const Rect& r = screenRect();
    return {r.x + baseOffset.x * lastScale_, r.y + r.h + baseOffset.y * lastScale_};
}

void Joystick::draw(Layer2D& layer, float alpha, float scale) {
    lastScale_ = scale;
    Vec2 c = baseCentre();
    float range = handleRange * scale;
    layer.circle(c, range * 1.25f, withAlpha(baseColor, alpha));
    layer.ring(c, range * 1.25f, 3 * scale, withAlpha({1, 1, 1, 0.5f}, alpha));
    Vec2 v = value();
    layer.circle(c + Vec2(v.x, -v.y) * range, range * 0.5f, withAlpha(knobColor, alpha));
}

} // namespace bk
