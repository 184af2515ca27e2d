#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Widget.h"

namespace bk {

// The on-screen stick. Its rectangle is the touch zone (the match puts it on
// the left half of the screen): a press anywhere in it and a drag deflect the
// knob, release centres it. A game controller's left stick, arrow keys and
// WASD, and code (the autopilot), can move it too; one source at a time, in
// this order: a drag in progress, a controller stick outside the dead zone,
// code, the keys. Every source goes through the same dead zone. Joysticks
// are registered by name, in their engine, while enabled.
class Joystick : public Widget {
public:
    Joystick() {
        raycastTarget = true;
        setAnchors({0, 0}, {0.5f, 1});
        pivot = {0, 0};
        size = {0, 0};
    }
    std::string joystickName = "Movement";
    float deadZone = 0.1f;
    float handleRange = 90;     // knob travel, reference units
    Vec2 baseOffset{190, -190}; // base centre from the zone's bottom-left corner
    Vec4 baseColor{1, 1, 1, 0.22f};
    Vec4 knobColor{1, 1, 1, 0.75f};

    // Deflection in -1…1 per axis (x right, y up), after the dead zone.
    Vec2 value() const;
    float horizontal() const { return value().x; }
    float vertical() const { return value().y; }

    // Code holds the stick at v (until released); a finger or a controller
    // stick on it still wins.
    void drive(const Vec2& v) { driven_ = v; }
    void release() { driven_.reset(); }
    // A replay: the stick reads exactly v from now on (no dead zone), whatever
    // else moves it, so a recorded value plays back bit for bit.
    void hold(const Vec2& v) { held_ = v; }
    void setKeyboardAxes(const Vec2& v) { keyboard_ = v; }
    // A controller's left stick, -1…1 per axis, y up, before the dead zone.
    void setPadAxes(const Vec2& v) { pad_ = v; }

    // The engine's registry: its enabled joystick of that name, or none.
    static Joystick* find(Engine& engine, std::string_view name);
    // The axis queries of the game: 0, and one line in the log the first
    // time, when no joystick of that name is registered in the engine.
    static float Horizontal(Engine& engine, std::string_view name);
    static float Vertical(Engine& engine, std::string_view name);

    void onEnable() override;
    void onDisable() override;
    bool handlesPointer() const override { return true; }
    void pointerDown(const Vec2& p) override;
    void pointerDrag(const Vec2& p) override;
    void pointerUp(const Vec2&, bool) override;
    void draw(Layer2D& layer, float alpha, float scale) override;

private:
    Vec2 applyDeadZone(Vec2 raw) const;
    Vec2 baseCentre() const;
    std::optional<Vec2> touchStart_;
    Vec2 touch_{0};
    std::optional<Vec2> driven_;
    std::optional<Vec2> held_;
    Vec2 keyboard_{0};
    Vec2 pad_{0};
    float lastScale_ = 1;
};

} // namespace bk
