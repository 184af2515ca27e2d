#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/NavDirection.h"

namespace bk {

class UiSystem;

// A pressable image: a press that is released over it clicks. The interface
// system may give it the focus (a controller's or the keys' choice), drawn
// as a bright frame around it.
class Button : public Image {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    // Drawn over the button's own colour while pressed or not interactable.
    Vec4 pressedTint{0.75f, 0.75f, 0.75f, 1};
    Vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.6f};
    Vec4 focusColor{1, 0.9f, 0.35f, 1};
    // That way of the arrows or the d-pad clicks this button, instead of
    // moving the focus, while it is on the screen on top (a shop's next and
    // previous).
    std::optional<NavDirection> shortcut;

    void addListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    // Runs the click handlers when the button can be pressed.
    void click();
    bool pressed() const { return pressed_; }
    bool focused() const { return focused_; }

    bool handlesPointer() const override { return true; }
    void pointerDown(const Vec2&) override { pressed_ = interactable; }
    void pointerUp(const Vec2&, bool inside) override;
    void draw(Layer2D& layer, float alpha, float scale) override;

private:
    friend class UiSystem;
    bool pressed_ = false;
    bool focused_ = false;
};

} // namespace bk
